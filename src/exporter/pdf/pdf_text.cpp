/*
 * Turns a block of text into a picture and places it on the page. draw_pdf_text_block gets
 * coverage masks for the badge label and the text, sizes the picture from them, then paints
 * background, side bar, badge and text in that order; rasterize_pdf_text encodes the result as
 * JPEG and hands it to add_pdf_block. Drawing works in pixels and the layout in points, with
 * kPixelsPerPoint between them.
 */
#include "exporter/pdf/pdf_text.hpp"

#include <algorithm>

#include "exporter/picture/render.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

constexpr double kPixelsPerPoint = 2.0;
constexpr std::int32_t kMinFontPixels = 12;
constexpr std::int32_t kMinBadgePixels = 11;
constexpr double kBadgeScale = 0.85;
constexpr std::int32_t kTextRight = 1018;  // 12 pixels of margin on the right
constexpr std::int32_t kInset = 12;
// The bar covers pixels 12 to 19, which leaves 16 pixels between it and the text.
constexpr std::int32_t kInsetBesideBar = 36;
constexpr std::int32_t kBarLeft = 12, kBarWidth = 8;
constexpr std::int32_t kBadgeTop = 8;
constexpr std::int32_t kBadgePadX = 16, kBadgePadY = 6;
constexpr std::int32_t kGapBelowBadge = 12;
constexpr std::int32_t kPadY = 8;
constexpr std::int32_t kMinHeight = 16;
constexpr Rgba kWhite{255, 255, 255, 255};

// Exclusive limits in picture pixels; blend_mask narrows them further to the picture's own size.
struct Clip {
    std::int64_t right, bottom;
};

// Colours the mask's ink onto the picture with its top left at (left, top), inside the clip.
void blend_mask(RgbaImage& image, const platform::TextMask& mask, std::int64_t left, std::int64_t top, Clip clip,
                Rgba color) {
    const std::int64_t right = std::min<std::int64_t>(clip.right, image.width);
    const std::int64_t bottom = std::min<std::int64_t>(clip.bottom, image.height);
    for (std::int32_t my = 0; my < mask.height && top + my < bottom; ++my) {
        if (top + my < 0) continue;
        for (std::int32_t mx = 0; mx < mask.width && left + mx < right; ++mx) {
            const int a = mask.at(mx, my);
            if (a == 0 || left + mx < 0) continue;
            std::uint8_t* p =
                pixel_at(image, static_cast<std::uint32_t>(left + mx), static_cast<std::uint32_t>(top + my));
            const std::uint8_t ink[3] = {color.r, color.g, color.b};
            // Mixes by coverage, with 127 added to round to the nearest value: 200 under black ink
            // at coverage 128 gives (200 * 127 + 127) / 255 = 100. The alpha byte is left alone.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * (255 - a) + ink[c] * a + 127) / 255);
        }
    }
}

std::int32_t pixels_for(double points) { return round_to_i32(kPixelsPerPoint * points); }

}  // namespace

std::optional<RgbaImage> draw_pdf_text_block(const platform::TextDrawing& drawing, std::string_view text,
                                             const PdfTextStyle& style, const std::optional<PdfBadge>& badge) {
    if (util::trim_unicode_whitespace(text).empty() && !badge) return std::nullopt;
    if (text.empty()) text = " ";

    std::optional<platform::TextMask> label;
    if (badge) {
        const std::int32_t badge_pixels = std::max(kMinBadgePixels, pixels_for(kBadgeScale * style.size));
        label = drawing.draw_line(badge->badge_text, {badge_pixels, platform::kWeightBold});
    }
    // Without a label both sizes are 0, which also drops the gap below the badge from text_top.
    const std::int32_t badge_width = label ? label->width + 2 * kBadgePadX : 0;
    const std::int32_t badge_height = label ? label->height + 2 * kBadgePadY : 0;

    const std::int32_t inset = style.side_bar ? kInsetBesideBar : kInset;
    const std::int32_t font_pixels = std::max(kMinFontPixels, pixels_for(style.size));
    // The width on offer is what remains between inset and right margin: 1018 - 12 = 1006 pixels,
    // or 982 beside a bar.
    const auto lines = drawing.draw_block(
        text, {font_pixels, style.bold ? platform::kWeightBold : platform::kWeightRegular}, kTextRight - inset);
    if (!lines) return std::nullopt;

    // A label 20 pixels high makes a badge of 32, so the text starts at 32 + 12 + 8 = 52. The
    // badge covers rows 8 to 39, which leaves the 12 pixel gap.
    const std::int32_t text_top = (badge_height > 0 ? badge_height + kGapBelowBadge : 0) + kPadY;
    // Text 30 pixels high below that badge gives 30 + 52 + 8 = 90. Text counts as at least one
    // font size high, however low its mask is.
    const std::int32_t height = std::max(kMinHeight, std::max(font_pixels, lines->height) + text_top + kPadY);
    RgbaImage image = blank_image(kPdfTextPixelWidth, static_cast<std::uint32_t>(height), style.background);
    if (style.side_bar) fill_rect(image, kBarLeft, 0, kBarWidth, height, *style.side_bar);
    if (label) {
        // A long label can make the badge wider than the picture, so the box is cut off at the
        // picture's edge.
        const std::int32_t right = std::min(inset + badge_width, kPdfTextPixelWidth);
        const std::int32_t bottom = std::min(kBadgeTop + badge_height, height);
        fill_rect(image, inset, kBadgeTop, right - inset, bottom - kBadgeTop, badge->fill_color);
        blend_mask(image, *label, inset + kBadgePadX, kBadgeTop + kBadgePadY,
                   {inset + badge_width, badge_height + kBadgeTop}, kWhite);
    }
    blend_mask(image, *lines, inset, text_top, {kTextRight, height - kPadY}, style.text_color);
    return image;
}

PdfLayoutStep rasterize_pdf_text(const platform::TextDrawing& drawing, PdfLayout& layout, std::string_view text,
                                 const PdfTextStyle& style, const std::optional<PdfBadge>& badge) {
    const auto image = draw_pdf_text_block(drawing, text, style, badge);
    if (!image) return {};
    const auto jpeg = encode_jpeg(*image);
    if (!jpeg) return {};
    // The drawn size undoes the scale: 1030 pixels become 515 points, and a height of 90 pixels
    // becomes 45 points.
    return add_pdf_block(layout, *jpeg, image->width, image->height, kPdfTextWidth, image->height / kPixelsPerPoint,
                         style.space_after);
}

}  // namespace zv::exporter
