#pragma once
// A capture's finished picture as PNG, as the HTML, Markdown and image-set writers embed it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "model/capture.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// Renders the stored picture with everything drawn on it (brand colour for its frame) and encodes
// it as PNG; fails with the renderer's or the encoder's message.
Result<std::vector<std::uint8_t>, std::string> render_step_png(std::span<const std::uint8_t> stored,
                                                               const model::CaptureItem& capture,
                                                               std::string_view brand_color,
                                                               const RenderContext& render);

// A rendered picture as PNG with its size in pixels, for writers that lay pictures out themselves.
struct StepPicture {
    std::vector<std::uint8_t> png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Like render_step_png; without a brand colour the "brand_card" frame takes its default.
Result<StepPicture, std::string> render_step_picture(std::span<const std::uint8_t> stored,
                                                     const model::CaptureItem& capture,
                                                     std::optional<std::string_view> brand_color,
                                                     const RenderContext& render);

using StepPictureAhead = StepPictureQueue<StepPicture>;

// render_step_picture of the capture's stored picture in `pictures`; a capture without one fails
// with an empty message.
StepPictureAhead::Rendered render_listed_step_picture(const StoredPictures& pictures, const model::CaptureItem& capture,
                                                      std::optional<std::string_view> brand_color,
                                                      const RenderContext& render);

// The rendered pictures of the captures in `order`, as render_listed_step_picture makes them,
// rendered ahead on every core. The caption map and text drawing of `render` must outlive the queue.
StepPictureAhead step_pictures_ahead(const StoredPictures& pictures, std::optional<std::string_view> brand_color,
                                     std::vector<const model::CaptureItem*> order, const RenderContext& render);

// "step_004_3.png": the step's number with at least three digits, the capture's position in the
// step, the extension.
std::string step_picture_name(std::size_t step_number, std::size_t capture_position, std::string_view extension);

// Appends "data:image/png;base64,…" of `png`.
void append_png_data_url(std::string& out, std::span<const std::uint8_t> png);

}  // namespace zv::exporter
