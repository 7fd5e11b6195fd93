#include "exporter/picture/annotation_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "exporter/hex_color.hpp"
#include "exporter/picture/render_constants.hpp"
#include "image/image_codec.hpp"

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

// Drawing of one kind: the picture, the annotation's shape, its colour and its stroke P.
template <typename Shape>
using ShapeDrawing = void (*)(RgbaImage&, const Shape&, Rgba, std::int32_t);

void draw_box(RgbaImage& image, const RectShape& r, Rgba color, std::int32_t stroke) {
    draw_rect_outline(image, round_to_i32(r.x), round_to_i32(r.y), round_to_i32(r.w), round_to_i32(r.h), stroke, color);
}

void draw_arrow(RgbaImage& image, const LineShape& line, Rgba color, std::int32_t stroke) {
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
void draw_badge(RgbaImage& image, const AnnotationItem& item, Rgba color) {
    const auto* point = std::get_if<PointShape>(&item.geometry.shape);
    if (!point) return;
    const std::int64_t r = badge_radius(item.style.font_size);
    const std::int64_t inner = std::max<std::int64_t>(r - kBadgeRim, 1);
    const std::int64_t cx = round_to_i32(point->x), cy = round_to_i32(point->y);
    for (std::int64_t dy = -r; dy <= r; ++dy) {
        for (std::int64_t dx = -r; dx <= r; ++dx) {
            const std::int64_t d2 = dx * dx + dy * dy;
            if (d2 <= r * r) set_pixel(image, cx + dx, cy + dy, d2 < inner * inner ? color : render::kWhite);
        }
    }
}

void draw_callout(RgbaImage& image, const RectShape& r, Rgba color, std::int32_t stroke) {
    const std::int32_t x = round_to_i32(r.x), y = round_to_i32(r.y), w = round_to_i32(r.w), h = round_to_i32(r.h);
    fill_rect(image, x, y, w, h, render::kCalloutFill);
    draw_rect_outline(image, x, y, w, h, stroke, color);
}

void draw_ellipse(RgbaImage& image, const RectShape& r, Rgba color, std::int32_t stroke) {
    const double rx = std::max(r.w / 2, 1.0), ry = std::max(r.h / 2, 1.0);
    const double steps = std::max(std::floor((rx + ry) * 4), kMinEllipsePoints);
    draw_ellipse_outline(image, r.x + r.w / 2, r.y + r.h / 2, rx, ry, steps, std::max(stroke, 1), color);
}

// Enlarges the region 1.6 times about its centre, kept inside the picture, with an outline.
void draw_magnifier(RgbaImage& image, const RectShape& r, Rgba color, std::int32_t stroke) {
    const std::uint32_t width = image.width, height = image.height;
    const std::uint32_t x0 = std::min(truncate_to_u32(r.x), width == 0 ? 0 : width - 1);
    const std::uint32_t y0 = std::min(truncate_to_u32(r.y), height == 0 ? 0 : height - 1);
    const std::uint32_t w = std::min(truncate_to_u32(std::max<double>(r.w, kMinMagnifiedSide)), width - x0);
    const std::uint32_t h = std::min(truncate_to_u32(std::max<double>(r.h, kMinMagnifiedSide)), height - y0);
    if (w == 0 || h == 0) return;

    const std::uint32_t nw = std::min(truncate_to_u32(static_cast<float>(w) * kMagnification), width);
    const std::uint32_t nh = std::min(truncate_to_u32(static_cast<float>(h) * kMagnification), height);
    const RgbaImage enlarged = zv::image::resize_triangle(copy_region(image, x0, y0, w, h), nw, nh);
    const auto place = [](std::uint32_t start, std::uint32_t side, std::uint32_t scaled, std::uint32_t limit) {
        const std::int64_t centred = std::int64_t{start} - (std::int64_t{scaled} - side) / 2;
        return std::clamp<std::int64_t>(centred, 0, std::int64_t{limit} - scaled);
    };
    const std::int64_t px = place(x0, w, nw, width), py = place(y0, h, nh, height);
    paste(image, enlarged, px, py);
    draw_rect_outline(image, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py),
                      static_cast<std::int32_t>(nw), static_cast<std::int32_t>(nh), std::max(stroke, 1), color);
}

template <typename Shape, ShapeDrawing<Shape> draw>
void draw_shaped(RgbaImage& image, const AnnotationItem& item, Rgba color) {
    const auto* shape = std::get_if<Shape>(&item.geometry.shape);
    if (!shape) return;
    const std::int32_t stroke = item.style.stroke_width ? round_to_i32(*item.style.stroke_width) : kDefaultStroke;
    draw(image, *shape, color, stroke);
}

struct KindDrawing {
    std::string_view kind;
    void (*draw)(RgbaImage&, const AnnotationItem&, Rgba);
};

constexpr std::array<KindDrawing, 6> kKindDrawings = {{
    {render::kBox, draw_shaped<RectShape, draw_box>},
    {render::kArrow, draw_shaped<LineShape, draw_arrow>},
    {render::kBadge, draw_badge},
    {render::kCallout, draw_shaped<RectShape, draw_callout>},
    {render::kEllipse, draw_shaped<RectShape, draw_ellipse>},
    {render::kMagnifier, draw_shaped<RectShape, draw_magnifier>},
}};

void darken_outside(RgbaImage& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const bool row_inside = y >= y0 && y <= y1;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            if (row_inside && x >= x0 && x <= x1) continue;
            std::uint8_t* p = pixel_at(image, x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(static_cast<float>(p[c]) * kSpotlightShade);
        }
    }
}

std::int32_t saturate_i32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void draw_spotlights(RgbaImage& image, const std::vector<AnnotationItem>& annotations) {
    for (const AnnotationItem& item : annotations) {
        const auto* r = std::get_if<RectShape>(&item.geometry.shape);
        if (item.kind != render::kSpotlight || !r) continue;
        const Rgba color = parse_hex_color(item.style.color ? color_text(item) : render::kSpotlightColor);
        const std::int32_t stroke =
            item.style.stroke_width ? std::max(round_to_i32(*item.style.stroke_width), 1) : kDefaultSpotlightStroke;
        const std::int64_t x0 = round_to_i32(r->x), y0 = round_to_i32(r->y);
        const std::int64_t x1 = round_to_i32(r->x + r->w), y1 = round_to_i32(r->y + r->h);
        darken_outside(image, x0, y0, x1, y1);
        draw_rect_outline(image, saturate_i32(x0), saturate_i32(y0), std::max(saturate_i32(x1 - x0), 1),
                          std::max(saturate_i32(y1 - y0), 1), stroke, color);
    }
}

void draw_annotations(RgbaImage& image, const std::vector<AnnotationItem>& annotations) {
    for (const AnnotationItem& item : annotations) {
        const auto drawing = std::find_if(kKindDrawings.begin(), kKindDrawings.end(),
                                          [&](const KindDrawing& d) { return d.kind == item.kind; });
        if (drawing != kKindDrawings.end()) drawing->draw(image, item, parse_hex_color(color_text(item)));
    }
}

}  // namespace zv::exporter
