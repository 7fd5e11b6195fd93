#include "exporter/html/demo_html.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html/demo_html_template.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/picture/render.hpp"
#include "exporter/picture/render_constants.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "exporter/picture/step_png.hpp"
#include "image/captured_image.hpp"
#include "json/record_writer.hpp"
#include "model/command_result_fields.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kCleanShadow = "clean_shadow";
// The margins the renderer puts around a framed picture.
constexpr double kBrandCardMargin = 24, kCleanShadowMargin = 14;
// Rectangles this thin are outlines along an edge, not something to click.
constexpr double kMinAnnotationSide = 4;
constexpr double kPointHotspotSide = 48;
constexpr double kClickHotspotWidth = 90, kClickHotspotHeight = 50;
constexpr double kMinHotspotSide = 28;

struct Area {
    double x, y, w, h;
};

bool marks_target(std::string_view kind) {
    return kind == render::kBox || kind == render::kBadge || kind == render::kEllipse || kind == render::kSpotlight ||
           kind == render::kMagnifier;
}

std::optional<Area> annotation_area(const model::CaptureItem& capture) {
    for (const auto& annotation : capture.annotations) {
        if (!marks_target(annotation.kind)) continue;
        const auto& shape = annotation.geometry.shape;
        if (const auto* point = std::get_if<model::PointShape>(&shape)) {
            const double half = kPointHotspotSide / 2;
            return Area{std::max(point->x - half, 0.0), std::max(point->y - half, 0.0), kPointHotspotSide,
                        kPointHotspotSide};
        }
        const auto* rect = std::get_if<model::RectShape>(&shape);
        if (rect && rect->w > kMinAnnotationSide && rect->h > kMinAnnotationSide) {
            return Area{rect->x, rect->y, rect->w, rect->h};
        }
    }
    return std::nullopt;
}

// The click point, when it lies on the capture as it was recorded.
std::optional<Area> click_area(const model::ActionInfo& action, const model::CaptureItem& capture) {
    if (!action.point) return std::nullopt;
    const auto [x, y] = *action.point;
    const double width = std::max<double>(capture.width, 1), height = std::max<double>(capture.height, 1);
    if (x < 0 || x > width || y < 0 || y > height) return std::nullopt;
    return Area{std::max(x - kClickHotspotWidth / 2, 0.0), std::max(y - kClickHotspotHeight / 2, 0.0),
                kClickHotspotWidth, kClickHotspotHeight};
}

Area default_area(double width, double height) {
    return {0.4 * width, 0.4 * height, std::max(0.15 * width, 80.0), std::max(0.1 * height, 48.0)};
}

// Moves an area of the stored picture to where it lies in the rendered one.
void shift_into_rendering(Area& area, const model::CaptureItem& capture) {
    if (capture.crop) {
        area.x -= capture.crop->x;
        area.y -= capture.crop->y;
    }
    if (!capture.frame_style) return;
    const auto& preset = capture.frame_style->preset;
    const double margin = preset == render::kBrandCard ? kBrandCardMargin
                          : preset == kCleanShadow     ? kCleanShadowMargin
                                                       : 0;
    area.x += margin;
    area.y += margin;
}

// Size at least kMinHotspotSide but within the picture; position such that it lies wholly inside.
void fit_into(double& position, double& size, double picture) {
    size = std::min(std::max(size, kMinHotspotSide), picture);
    position = std::min(std::max(position, 0.0), picture - size);
}

struct DemoPicture {
    std::string data_url;
    std::uint32_t width = 1, height = 1;
};

// A capture's picture as the demo shows it: a picture that cannot be rendered keeps the recorded
// size and no data URL.
DemoPicture demo_picture(const model::CaptureItem& capture, std::optional<std::string_view> brand_color,
                         const StoredPictures& pictures, const RenderContext& render) {
    DemoPicture picture{{}, std::max(capture.width, 1u), std::max(capture.height, 1u)};
    const auto stored = pictures.load(capture.image_file);
    if (!stored) return picture;
    const auto image = render_step_image(*stored, capture, brand_color, render);
    if (!image) return picture;
    picture.width = std::max(image->width, 1u);
    picture.height = std::max(image->height, 1u);
    if (const auto png = zv::image::encode_rgba_png(*image)) append_png_data_url(picture.data_url, *png);
    return picture;
}

// The data URLs are made on the render threads too, so that the writer only places them.
using DemoPictureAhead = StepPictureQueue<DemoPicture>;

DemoPictureAhead demo_pictures_ahead(const model::GuideDocument& guide, const StoredPictures& pictures,
                                     const RenderContext& render) {
    return DemoPictureAhead(step_capture_order(guide.items, true),
                            [pictures, render, brand = guide.metadata.brand_color](const model::CaptureItem& capture) {
                                return DemoPictureAhead::Rendered(demo_picture(capture, brand, pictures, render));
                            });
}

// Where the hotspot lies on a picture of `width` × `height`: the first marked target, else the
// click point, else a default area, moved into the rendering and fitted inside it.
Area hotspot(const model::StepItem& step, double width, double height) {
    const auto& capture = step.captures.front();
    auto area = annotation_area(capture);
    if (!area) area = click_area(step.action, capture);
    if (!area) area = default_area(width, height);
    shift_into_rendering(*area, capture);
    fit_into(area->x, area->w, width);
    fit_into(area->y, area->h, height);
    return *area;
}

bool finite(const Area& area) {
    return std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.w) && std::isfinite(area.h);
}

bool finite_target(const model::DemoStep& step) {
    return finite({step.target_x, step.target_y, step.target_w, step.target_h});
}

// Whether every step's hotspot can be written as numbers, known before any picture is rendered so
// that the steps can be written as they come. Whatever the picture's size, fit_into keeps a NaN
// from the recorded geometry and clamps an infinity into the picture, so the recorded size tells
// as well as the rendered one.
bool hotspots_finite(const model::GuideDocument& guide) {
    return std::ranges::all_of(guide.items, [](const model::GuideItem& item) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step || step->captures.empty()) return true;
        const auto& capture = step->captures.front();
        return finite(hotspot(*step, std::max(capture.width, 1u), std::max(capture.height, 1u)));
    });
}

model::DemoStep demo_step(std::uint64_t number, const model::StepItem& step, const model::GuideDocument& guide,
                          DemoPictureAhead& pictures) {
    auto picture = std::move(pictures.take(step.captures.front())).value();
    const auto area = hotspot(step, picture.width, picture.height);
    return {.step_num = number,
            .instruction = std::string(instruction_in(step.text, guide.source_language)),
            .image_data_url = std::move(picture.data_url),
            .width = picture.width,
            .height = picture.height,
            .target_x = area.x,
            .target_y = area.y,
            .target_w = area.w,
            .target_h = area.h};
}

// Hands each demo step to `visit` as soon as its picture is placed, so that only the pictures
// rendered ahead are held at once; stops when `visit` returns false, and says whether it went on
// to the end.
template <typename Visit>
bool for_each_demo_step(const model::GuideDocument& guide, const StoredPictures& pictures, const RenderContext& render,
                        Visit&& visit) {
    auto rendered = demo_pictures_ahead(guide, pictures, render);
    std::uint64_t number = 0;
    for (const auto& item : guide.items) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        ++number;
        if (!step->captures.empty() && !visit(demo_step(number, *step, guide, rendered))) return false;
    }
    return true;
}

// The step as compact JSON, with every "</" written "<\/" and the "<" of every "<!--" as
// "\u003C". The JSON holds "<" only inside strings, so one step's text never joins the next's.
void append_step_script(std::string& out, const model::DemoStep& step) {
    std::string json;
    {
        json::Writer w(json, json::Layout::Compact);
        json::write_by_type(w, step);
    }
    // Only "<" needs a look; the runs between them (the data URL) are copied whole.
    const std::string_view all(json);
    for (std::size_t from = 0;;) {
        const std::size_t at = all.find('<', from);
        out.append(all.substr(from, at - from));
        if (at == std::string_view::npos) return;
        if (all.substr(at).starts_with("<!--")) {
            out += "\\u003C";  // the same character to the script, no comment opener to the page
        } else {
            out += '<';
            if (all.substr(at + 1).starts_with('/')) out += '\\';
        }
        from = at + 1;
    }
}

}  // namespace

std::vector<model::DemoStep> build_demo_steps(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const RenderContext& render) {
    std::vector<model::DemoStep> steps;
    for_each_demo_step(guide, pictures, render, [&](model::DemoStep step) {
        steps.push_back(std::move(step));
        return true;
    });
    return steps;
}

std::string demo_steps_script_text(const std::vector<model::DemoStep>& steps) {
    if (!std::ranges::all_of(steps, finite_target)) return "[]";
    std::string text = "[";
    for (const auto& step : steps) {
        if (&step != &steps.front()) text += ',';
        append_step_script(text, step);
    }
    return text += ']';
}

std::string render_demo_html(const model::GuideDocument& guide, const StoredPictures& pictures,
                             const RenderContext& render) {
    std::string page;
    write_demo_html(
        [&](std::string_view piece) {
            page.append(piece);
            return true;
        },
        guide, pictures, render);
    return page;
}

void write_demo_html(const PagePieces& emit, const model::GuideDocument& guide, const StoredPictures& pictures,
                     const RenderContext& render, std::string_view before_body_end) {
    const auto title = escape_html(title_in(guide.metadata.title, guide.source_language, demo::kUntitled));
    std::string out;
    out.append(demo::kHead).append(title).append(demo::kTitleEnd).append(title);
    out.append(demo::kBarControls).append(demo::kToPracticeLabel).append(demo::kStage);
    out.append(demo::kScriptStart);
    if (hotspots_finite(guide)) {
        out += '[';
        bool first = true;
        const bool whole = for_each_demo_step(guide, pictures, render, [&](const model::DemoStep& step) {
            if (!first) out += ',';
            first = false;
            append_step_script(out, step);
            if (!emit(out)) return false;
            out.clear();
            return true;
        });
        if (!whole) return;
        out += ']';
    } else {
        out += "[]";
    }
    out.append(demo::kScriptBeforeLabels).append(demo::kToGuideLabel).append(demo::kScriptBetweenLabels);
    out.append(demo::kToPracticeLabel).append(demo::kScriptEnd).append(before_body_end).append(demo::kPageEnd);
    emit(out);
}

}  // namespace zv::exporter
