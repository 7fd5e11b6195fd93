#include "exporter/picture/annotation_drawing.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "exporter/hex_color.hpp"
#include "exporter/picture/render_constants.hpp"
#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"
#include "model/annotation_limit.hpp"

namespace zv::exporter {
namespace {

using model::AnnotationItem;
using model::LineShape;
using model::PointShape;
using model::RectShape;

constexpr float kSpotlightShade = 0.42f;
constexpr int kDefaultSpotlightStroke = 2;
constexpr int kDefaultStroke = 3;
constexpr double kArrowHeadLength = 16;
constexpr double kArrowHeadAngle = 2.6;  // radians either side of the shaft's direction
constexpr double kBadgeRadiusPerFontSize = 1.0714285714285714;
constexpr std::int32_t kDefaultBadgeRadius = 15, kMinBadgeRadius = 8, kMaxBadgeRadius = 68;
constexpr std::int32_t kBadgeRim = 2;
constexpr double kMinEllipsePoints = 60;
constexpr std::uint32_t kMinMagnifiedSide = 16;
constexpr float kMagnification = 1.6f;

std::optional<std::string_view> color_text(const AnnotationItem& item) {
    if (!item.style.color) return std::nullopt;
    return *item.style.color;
}

// The picture drawn on, with the buffer that a magnifier's cut-out takes, kept from one magnifier to
// the next so that each costs only its own pixels.
struct Canvas {
    RgbaImage& image;
    RgbaImage region{};
};

// Drawing of one kind: the picture, the annotation's shape, its colour and its stroke P.
template <typename Shape>
using ShapeDrawing = void (*)(Canvas&, const Shape&, Rgba, std::int32_t);

void draw_box(Canvas& canvas, const RectShape& r, Rgba color, std::int32_t stroke) {
    draw_rect_outline(canvas.image, round_to_i32(r.x), round_to_i32(r.y), round_to_i32(r.w), round_to_i32(r.h), stroke,
                      color);
}

void draw_arrow(Canvas& canvas, const LineShape& line, Rgba color, std::int32_t stroke) {
    RgbaImage& image = canvas.image;
    const auto [x1, y1, x2, y2] = line.points;
    draw_line(image, x1, y1, x2, y2, std::max(stroke, 1), color);
    const double angle = std::atan2(y2 - y1, x2 - x1);
    for (const double side : {angle + kArrowHeadAngle, angle - kArrowHeadAngle}) {
        draw_line(image, x2, y2, x2 + kArrowHeadLength * std::cos(side), y2 + kArrowHeadLength * std::sin(side), stroke,
                  color);
    }
}

std::int32_t badge_radius(const std::optional<double>& font_size) {
    const std::int32_t radius = font_size ? round_to_i32(*font_size * kBadgeRadiusPerFontSize) : kDefaultBadgeRadius;
    return std::clamp(radius, kMinBadgeRadius, kMaxBadgeRadius);
}

// A filled disc with a white rim; the radius comes from the font size, so the badge gets its own
// entry in the table below.
void draw_badge(Canvas& canvas, const AnnotationItem& item, Rgba color) {
    const auto& point = std::get<PointShape>(item.geometry.shape);
    const std::int64_t r = badge_radius(item.style.font_size);
    const std::int64_t inner = std::max<std::int64_t>(r - kBadgeRim, 1);
    const std::int64_t cx = round_to_i32(point.x), cy = round_to_i32(point.y);
    for (std::int64_t dy = -r; dy <= r; ++dy) {
        for (std::int64_t dx = -r; dx <= r; ++dx) {
            const std::int64_t d2 = dx * dx + dy * dy;
            if (d2 <= r * r) set_pixel(canvas.image, cx + dx, cy + dy, d2 < inner * inner ? color : render::kWhite);
        }
    }
}

void draw_callout(Canvas& canvas, const RectShape& r, Rgba color, std::int32_t stroke) {
    RgbaImage& image = canvas.image;
    const std::int32_t x = round_to_i32(r.x), y = round_to_i32(r.y), w = round_to_i32(r.w), h = round_to_i32(r.h);
    fill_rect(image, x, y, w, h, render::kCalloutFill);
    draw_rect_outline(image, x, y, w, h, stroke, color);
}

void draw_ellipse(Canvas& canvas, const RectShape& r, Rgba color, std::int32_t stroke) {
    const double rx = std::max(r.w / 2, 1.0), ry = std::max(r.h / 2, 1.0);
    const double steps = std::max(std::floor((rx + ry) * 4), kMinEllipsePoints);
    draw_ellipse_outline(canvas.image, r.x + r.w / 2, r.y + r.h / 2, rx, ry, steps, std::max(stroke, 1), color);
}

// Enlarges the region 1.6 times about its centre, kept inside the picture, with an outline. A region
// as large as the picture both ways stays as it is: the filter gives back every pixel unchanged.
void draw_magnifier(Canvas& canvas, const RectShape& r, Rgba color, std::int32_t stroke) {
    RgbaImage& image = canvas.image;
    const std::uint32_t width = image.width, height = image.height;
    const std::uint32_t x0 = std::min(truncate_to_u32(r.x), width == 0 ? 0 : width - 1);
    const std::uint32_t y0 = std::min(truncate_to_u32(r.y), height == 0 ? 0 : height - 1);
    const std::uint32_t w = std::min(truncate_to_u32(std::max<double>(r.w, kMinMagnifiedSide)), width - x0);
    const std::uint32_t h = std::min(truncate_to_u32(std::max<double>(r.h, kMinMagnifiedSide)), height - y0);
    if (w == 0 || h == 0) return;

    const std::uint32_t nw = std::min(truncate_to_u32(static_cast<float>(w) * kMagnification), width);
    const std::uint32_t nh = std::min(truncate_to_u32(static_cast<float>(h) * kMagnification), height);
    const auto place = [](std::uint32_t start, std::uint32_t side, std::uint32_t scaled, std::uint32_t limit) {
        const std::int64_t centred = std::int64_t{start} - (std::int64_t{scaled} - side) / 2;
        return std::clamp<std::int64_t>(centred, 0, std::int64_t{limit} - scaled);
    };
    const std::int64_t px = place(x0, w, nw, width), py = place(y0, h, nh, height);
    if (nw != w || nh != h) {
        canvas.region = copy_region(image, x0, y0, w, h, std::move(canvas.region.pixels));
        zv::image::enlarge_bilinear(canvas.region, image, static_cast<std::uint32_t>(px),
                                    static_cast<std::uint32_t>(py), nw, nh);
    }
    draw_rect_outline(image, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py),
                      static_cast<std::int32_t>(nw), static_cast<std::int32_t>(nh), std::max(stroke, 1), color);
}

template <typename Shape, ShapeDrawing<Shape> draw>
void draw_shaped(Canvas& canvas, const AnnotationItem& item, Rgba color) {
    const std::int32_t stroke = item.style.stroke_width ? round_to_i32(*item.style.stroke_width) : kDefaultStroke;
    draw(canvas, std::get<Shape>(item.geometry.shape), color, stroke);
}

template <typename Shape>
constexpr std::size_t kShapeIndex = model::AnnotationGeometry{Shape{}}.shape.index();

// A kind's drawing, called only for annotations whose geometry is its shape.
struct KindDrawing {
    std::string_view kind;
    std::size_t shape;  // the alternative of the geometry
    void (*draw)(Canvas&, const AnnotationItem&, Rgba);
};

constexpr std::array<KindDrawing, 6> kKindDrawings = {{
    {render::kBox, kShapeIndex<RectShape>, draw_shaped<RectShape, draw_box>},
    {render::kArrow, kShapeIndex<LineShape>, draw_shaped<LineShape, draw_arrow>},
    {render::kBadge, kShapeIndex<PointShape>, draw_badge},
    {render::kCallout, kShapeIndex<RectShape>, draw_shaped<RectShape, draw_callout>},
    {render::kEllipse, kShapeIndex<RectShape>, draw_shaped<RectShape, draw_ellipse>},
    {render::kMagnifier, kShapeIndex<RectShape>, draw_shaped<RectShape, draw_magnifier>},
}};

std::int32_t saturate_i32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Each spotlight darkens everything outside its rectangle in turn, so a pixel outside k of the
// spotlights drawn after it last changed is darkened k times over. Rather than a pass over the whole
// picture for each spotlight, every pixel keeps count of the darkenings it owes: a spotlight makes
// every pixel owe one more (one shared counter) and lets off those inside its rectangle; an outline
// painted over a pixel clears what it owed. What is owed is paid in one pass at the end.
class SpotlightShade {
public:
    explicit SpotlightShade(const RgbaImage& image) : settled_(std::size_t{image.width} * image.height) {}

    void darken_outside(const RgbaImage& image, const Span2d& inside) {
        ++rounds_;
        for_each_pixel(image, inside, [](std::uint16_t& settled) { ++settled; });
    }

    void paint(RgbaImage& image, const Span2d& span, Rgba color) {
        fill_span(image, span, color);
        for_each_pixel(image, span, [this](std::uint16_t& settled) { settled = rounds_; });
    }

    void settle(RgbaImage& image) const {
        const auto shades = shade_table();
        for (std::size_t i = 0; i < settled_.size(); ++i) {
            const std::size_t owed = std::min<std::size_t>(rounds_ - settled_[i], shades.size() - 1);
            if (owed == 0) continue;
            std::uint8_t* p = image.pixels.data() + i * 4;
            for (int c = 0; c < 3; ++c) p[c] = shades[owed][p[c]];
        }
    }

private:
    using Shades = std::array<std::uint8_t, 256>;

    // The value of a channel darkened k times, for k up to where every value has come to 0.
    static std::vector<Shades> shade_table() {
        std::vector<Shades> shades(1);
        for (int v = 0; v < 256; ++v) shades[0][v] = static_cast<std::uint8_t>(v);
        while (shades.back()[255] != 0) {
            Shades next{};
            for (int v = 0; v < 256; ++v) {
                next[v] = static_cast<std::uint8_t>(static_cast<float>(shades.back()[v]) * kSpotlightShade);
            }
            shades.push_back(next);
        }
        return shades;
    }

    template <typename Change>
    void for_each_pixel(const RgbaImage& image, const Span2d& span, Change change) {
        for (auto y = span.y0; y < span.y1; ++y) {
            std::uint16_t* row = settled_.data() + static_cast<std::size_t>(y) * image.width;
            for (auto x = span.x0; x < span.x1; ++x) change(row[x]);
        }
    }

    std::vector<std::uint16_t> settled_;  // per pixel: rounds_ less what the pixel still owes
    std::uint16_t rounds_ = 0;
};
static_assert(model::kMostAnnotationsPerCapture < UINT16_MAX, "spotlight rounds are counted in 16 bits");

const model::RectShape* rect_of(const AnnotationItem& item, std::string_view kind) {
    return item.kind == kind ? std::get_if<RectShape>(&item.geometry.shape) : nullptr;
}

const KindDrawing* drawing_of(const AnnotationItem& item) {
    const auto found = std::find_if(kKindDrawings.begin(), kKindDrawings.end(), [&](const KindDrawing& d) {
        return d.kind == item.kind && d.shape == item.geometry.shape.index();
    });
    return found != kKindDrawings.end() ? &*found : nullptr;
}

void draw_spotlight(RgbaImage& image, SpotlightShade& shade, const AnnotationItem& item, const RectShape& r) {
    const Rgba color = parse_hex_color(item.style.color ? color_text(item) : render::kSpotlightColor);
    const std::int32_t stroke =
        item.style.stroke_width ? std::max(round_to_i32(*item.style.stroke_width), 1) : kDefaultSpotlightStroke;
    const std::int64_t x0 = round_to_i32(r.x), y0 = round_to_i32(r.y);
    const std::int64_t x1 = round_to_i32(r.x + r.w), y1 = round_to_i32(r.y + r.h);
    // Both edges belong to the lit rectangle.
    shade.darken_outside(image, x1 < x0 || y1 < y0 ? Span2d{} : clip(image, x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    for (const Span2d& band :
         rect_outline_spans(image, saturate_i32(x0), saturate_i32(y0), std::max(saturate_i32(x1 - x0), 1),
                            std::max(saturate_i32(y1 - y0), 1), stroke)) {
        shade.paint(image, band, color);
    }
}

// The annotations drawn in each layer, in the order they are drawn: every redaction, and no more
// spotlights and others than a person may draw on a capture in all.
struct Layers {
    std::vector<model::Rect> redactions;
    std::vector<const AnnotationItem*> spotlights, others;
};

Layers layers_of(const std::vector<AnnotationItem>& annotations) {
    Layers layers;
    for (const AnnotationItem& item : annotations) {
        if (const RectShape* r = rect_of(item, render::kRedact)) layers.redactions.push_back({r->x, r->y, r->w, r->h});
    }
    std::size_t room = model::kMostAnnotationsPerCapture;
    const auto take = [&](std::vector<const AnnotationItem*>& layer, auto belongs) {
        for (const AnnotationItem& item : annotations) {
            if (room == 0) return;
            if (!belongs(item)) continue;
            layer.push_back(&item);
            --room;
        }
    };
    take(layers.spotlights, [](const AnnotationItem& item) { return rect_of(item, render::kSpotlight) != nullptr; });
    take(layers.others, [](const AnnotationItem& item) { return drawing_of(item) != nullptr; });
    return layers;
}

}  // namespace

void draw_annotations(RgbaImage& image, const std::vector<AnnotationItem>& annotations) {
    const Layers layers = layers_of(annotations);
    zv::image::mosaic_regions(image, layers.redactions);
    if (!layers.spotlights.empty()) {
        SpotlightShade shade(image);
        for (const AnnotationItem* item : layers.spotlights) {
            draw_spotlight(image, shade, *item, *rect_of(*item, render::kSpotlight));
        }
        shade.settle(image);
    }
    Canvas canvas{image};
    for (const AnnotationItem* item : layers.others) {
        drawing_of(*item)->draw(canvas, *item, parse_hex_color(color_text(*item)));
    }
}

}  // namespace zv::exporter
