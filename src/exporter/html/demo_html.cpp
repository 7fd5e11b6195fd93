#include "exporter/html/demo_html.hpp"

#include <algorithm>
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

model::DemoStep demo_step(std::uint64_t number, const model::StepItem& step, const model::GuideDocument& guide,
                          DemoPictureAhead& pictures) {
    const auto& capture = step.captures.front();
    auto picture = std::move(pictures.take(capture)).value();
    const double width = picture.width, height = picture.height;
    auto area = annotation_area(capture);
    if (!area) area = click_area(step.action, capture);
    if (!area) area = default_area(width, height);
    shift_into_rendering(*area, capture);
    fit_into(area->x, area->w, width);
    fit_into(area->y, area->h, height);
    return {.step_num = number,
            .instruction = std::string(instruction_in(step.text, guide.source_language)),
            .image_data_url = std::move(picture.data_url),
            .width = picture.width,
            .height = picture.height,
            .target_x = area->x,
            .target_y = area->y,
            .target_w = area->w,
            .target_h = area->h};
}

}  // namespace

std::vector<model::DemoStep> build_demo_steps(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const RenderContext& render) {
    std::vector<model::DemoStep> steps;
    auto rendered = demo_pictures_ahead(guide, pictures, render);
    std::uint64_t number = 0;
    for (const auto& item : guide.items) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        ++number;
        if (!step->captures.empty()) steps.push_back(demo_step(number, *step, guide, rendered));
    }
    return steps;
}

std::string demo_steps_script_text(const std::vector<model::DemoStep>& steps) {
    std::string json;
    {
        json::Writer w(json, json::Layout::Compact);
        json::write_by_type(w, steps);
        if (w.wrote_non_finite()) return "[]";
    }
    // Only "<" needs a look; the runs between them (the data URLs) are copied whole.
    std::string text;
    text.reserve(json.size());
    const std::string_view all(json);
    for (std::size_t from = 0;;) {
        const std::size_t at = all.find('<', from);
        text.append(all.substr(from, at - from));
        if (at == std::string_view::npos) return text;
        if (all.substr(at).starts_with("<!--")) {
            text += "\\u003C";  // the same character to the script, no comment opener to the page
        } else {
            text += '<';
            if (all.substr(at + 1).starts_with('/')) text += '\\';
        }
        from = at + 1;
    }
}

std::string render_demo_html(const model::GuideDocument& guide, const StoredPictures& pictures,
                             const RenderContext& render) {
    const auto title = escape_html(title_in(guide.metadata.title, guide.source_language, demo::kUntitled));
    const auto steps = demo_steps_script_text(build_demo_steps(guide, pictures, render));
    std::string page;
    page.reserve(steps.size() + 8192);
    page.append(demo::kHead).append(title).append(demo::kTitleEnd).append(title);
    page.append(demo::kBarControls).append(demo::kToPracticeLabel).append(demo::kStage);
    page.append(demo::kScriptStart).append(steps).append(demo::kScriptBeforeLabels);
    page.append(demo::kToGuideLabel).append(demo::kScriptBetweenLabels).append(demo::kToPracticeLabel);
    page.append(demo::kScriptEnd);
    return page;
}

}  // namespace zv::exporter
