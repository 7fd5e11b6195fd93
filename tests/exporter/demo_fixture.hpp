/*
 * Builds guides in memory from the inside out: captures go into steps and steps into a guide. The
 * picture bytes are made apart from them by png_of_size, so a test that needs both should give the
 * two the same width and height.
 */
#pragma once
// Small guides for the click-through demo and SCORM tests: top-level steps with sized pictures.

#include <optional>
#include <string>
#include <vector>

#include "image/captured_image.hpp"
#include "model/guide.hpp"

namespace zv::exporter::demo_fixture {

inline std::vector<std::uint8_t> png_of_size(std::uint32_t width, std::uint32_t height) {
    // Widening to size_t first keeps the byte count from overflowing 32 bits. The value 90 fills
    // the alpha byte too, so the picture is partly transparent.
    zv::image::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 90)};
    return zv::image::encode_rgba_png(image).value();
}

// Stored as "images/<id>.png".
inline model::CaptureItem capture_of(const std::string& id, std::uint32_t width, std::uint32_t height) {
    return model::CaptureItem{.id = id, .image_file = "images/" + id + ".png", .width = width, .height = height};
}

inline model::GuideItem step_item(std::string text, std::vector<model::CaptureItem> captures,
                                  std::optional<model::Point> click = std::nullopt) {
    // Members are initialised in order, so the id reads the text before it is moved from. Steps
    // with equal text get equal ids.
    return model::GuideItem{{model::StepItem{.id = "step-" + text,
                                             .action = {.type = "left_click", .point = click},
                                             .text = {{"ja-JP", {.instruction = std::move(text)}}},
                                             .captures = std::move(captures)}}};
}

// Titled "申請デモ" in Japanese, with the id "guide-demo".
inline model::GuideDocument guide_of(std::vector<model::GuideItem> items) {
    model::GuideDocument guide;
    guide.guide_id = "guide-demo";
    guide.metadata.title = {{"ja-JP", "申請デモ"}};
    guide.items = std::move(items);
    return guide;
}

}  // namespace zv::exporter::demo_fixture
