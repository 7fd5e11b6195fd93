#pragma once
// Text on PDF pages: every block of text is drawn into a picture at 2 pixels per point, 1030
// pixels (515 points) wide, and placed like any other picture, so every script appears exactly as
// the UI face draws it without embedding a font. A block may carry a coloured side bar at its
// left edge and a coloured badge label above its text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exporter/pdf/pdf_layout.hpp"
#include "exporter/picture/raster.hpp"
#include "platform/text_drawing.hpp"

namespace zv::exporter {

struct PdfBadge {
    std::string badge_text;
    Rgba fill_color;
};

struct PdfTextStyle {
    double size = 12;  // points
    bool bold = false;
    Rgba text_color;
    Rgba background;
    std::optional<Rgba> side_bar;
    double space_after = 6;  // points
};

inline constexpr std::int32_t kPdfTextPixelWidth = 1030;

// The picture of one block, or none when there is nothing to draw or the text cannot be drawn.
// Blank text without a badge draws nothing; empty text with a badge is drawn as one blank line. A
// badge whose label cannot be drawn is left out.
std::optional<RgbaImage> draw_pdf_text_block(const platform::TextDrawing& drawing, std::string_view text,
                                             const PdfTextStyle& style, const std::optional<PdfBadge>& badge);

// Draws one block with `drawing` and places it with the style's space after. A block that cannot
// be drawn or encoded is left out; only a failure to spool it fails.
PdfLayoutStep rasterize_pdf_text(const platform::TextDrawing& drawing, PdfLayout& layout, std::string_view text,
                                 const PdfTextStyle& style, const std::optional<PdfBadge>& badge);

}  // namespace zv::exporter
