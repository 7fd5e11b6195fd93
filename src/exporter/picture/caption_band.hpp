#pragma once
// The caption band: a step's sentence burned into the lower edge of its picture, in up to four
// centred white lines on a darkened band across the full width.

#include <cstdint>
#include <optional>
#include <string_view>

#include "exporter/export_context.hpp"
#include "exporter/picture/raster.hpp"
#include "model/capture.hpp"
#include "platform/text_drawing.hpp"

namespace zv::exporter {

// Sizes of the band on a picture `width` × `height` pixels.
struct CaptionSizes {
    std::int32_t font_size;
    std::int32_t wrap_width;
    std::int32_t line_gap;
    std::int32_t padding;
    std::int32_t band_limit;  // the band's greatest height
};
CaptionSizes caption_sizes(std::uint32_t width, std::uint32_t height);

// One line of caption text in the semibold UI face at `font_size` pixels; none when it cannot be
// drawn.
std::optional<platform::TextMask> rasterize_text_mask(const platform::TextDrawing& drawing, std::string_view text,
                                                      std::int32_t font_size);

// Draws `text` as a caption band. Pictures under 60 × 40 pixels and blank texts get none.
void draw_telop_caption(RgbaImage& image, std::string_view text, const platform::TextDrawing& drawing);

// Draws the band with the capture's sentence when the export asked for caption bands and has a
// sentence for this capture.
void draw_caption_for_capture(const model::CaptureItem& capture, RgbaImage& image, const RenderContext& render);

}  // namespace zv::exporter
