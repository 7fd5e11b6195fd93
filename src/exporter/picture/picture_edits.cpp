/*
 * Crops a step picture, takes a band out of it or sets it on a framed background, each time by
 * building a new picture and assigning it over the caller's. Input that leaves nothing to do
 * returns early with the picture unchanged. Bands are removed by rows only: a vertical cut-out
 * transposes the picture, removes rows and transposes it back. Fills clip to the picture, while
 * the row copies rely on bounds checked beforehand.
 */
#include "exporter/picture/picture_edits.hpp"

#include <algorithm>
#include <cmath>

#include "exporter/hex_color.hpp"
#include "exporter/picture/render_constants.hpp"

namespace zv::exporter {
namespace {

constexpr std::uint32_t kCutoutGap = 14;
constexpr std::uint32_t kMinRemaining = 20;  // a band is removed only when more than this remains
// Rows within the gap; a jagged edge shifts them by 2 to rows 1 or 5 and 9 or 13, still inside its
// 14 rows.
constexpr std::uint32_t kEdgeLineOffsets[] = {3, 11};
constexpr std::uint32_t kBrandCardMargin = 24, kFrameMargin = 14;
constexpr std::int64_t kShadowOffset = 4;

// The start or end of a cut-out: rounded, then truncated (a negative value gives 0).
std::uint32_t cut_position(double value) { return truncate_to_u32(std::round(value)); }

// Index 6 on a wave edge gives 3 · sin(1.5) ≈ 2.99, which the cast cuts to 2. Any style other than
// these two gives straight lines.
std::int64_t edge_offset(std::string_view style, std::uint32_t index) {
    if (style == render::kWaveEdge) return static_cast<std::int64_t>(3 * std::sin(static_cast<float>(index) * 0.25f));
    if (style == render::kJaggedEdge) return (index / 6) % 2 == 0 ? 2 : -2;
    return 0;
}

// Transposed copies let one routine remove rows and columns alike.
RgbaImage transposed(const RgbaImage& image) {
    RgbaImage out{image.height, image.width, std::vector<std::uint8_t>(image.pixels.size())};
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            std::copy_n(pixel_at(image, x, y), 4, pixel_at(out, y, x));
        }
    }
    return out;
}

// Removes rows [start, end) of a picture at least that high.
RgbaImage remove_rows(const RgbaImage& image, std::uint32_t start, std::uint32_t end, std::string_view edge_style) {
    // Needs start ≤ end ≤ image.height, as the subtraction is unsigned. Cutting rows 40 to 59 out
    // of 100 gives 94: the gap takes rows 40 to 53 and old row 60 lands on 54.
    const std::uint32_t height = image.height - (end - start) + kCutoutGap;
    RgbaImage out = blank_image(image.width, height, render::kCutoutGap);
    const std::size_t row = std::size_t{image.width} * 4;
    std::copy_n(image.pixels.begin(), start * row, out.pixels.begin());
    std::copy(image.pixels.begin() + static_cast<std::ptrdiff_t>(end * row), image.pixels.end(),
              out.pixels.begin() + static_cast<std::ptrdiff_t>((start + kCutoutGap) * row));
    for (std::uint32_t x = 0; x < image.width; ++x) {
        const std::int64_t offset = edge_offset(edge_style, x);
        for (const std::uint32_t line : kEdgeLineOffsets) set_pixel(out, x, start + line + offset, render::kCutoutEdge);
    }
    return out;
}

}  // namespace

void apply_crop(RgbaImage& image, const model::Rect& crop) {
    if (image.width == 0 || image.height == 0) return;
    const std::uint32_t x0 = std::min(truncate_to_u32(crop.x), image.width - 1);
    const std::uint32_t y0 = std::min(truncate_to_u32(crop.y), image.height - 1);
    // A crop starting past the right edge was pinned to the last column, so one column remains. A
    // NaN width passes through std::max and truncates to 0, which skips the crop below.
    const std::uint32_t w = std::min(truncate_to_u32(std::max(crop.w, 1.0)), image.width - x0);
    const std::uint32_t h = std::min(truncate_to_u32(std::max(crop.h, 1.0)), image.height - y0);
    if (w > 0 && h > 0) image = copy_region(image, x0, y0, w, h);
}

void remove_cutout(RgbaImage& image, const model::CutoutItem& cutout) {
    const bool columns = cutout.direction == render::kVertical;
    const std::uint32_t size = columns ? image.width : image.height;
    const std::uint32_t start = cut_position(cutout.start);
    const std::uint32_t end = std::min(cut_position(cutout.end), size);
    // Of 100 rows, a band of 80 is refused and one of 79 is removed. The sum is 64-bit so that it
    // cannot wrap.
    if (start >= end || std::uint64_t{end - start} + kMinRemaining >= size) return;
    image = columns ? transposed(remove_rows(transposed(image), start, end, cutout.edge_style))
                    : remove_rows(image, start, end, cutout.edge_style);
}

void add_frame(RgbaImage& image, std::string_view preset, std::optional<std::string_view> brand_color) {
    if (preset == render::kNoFrame) return;
    const bool brand = preset == render::kBrandCard;
    const std::uint32_t m = brand ? kBrandCardMargin : kFrameMargin;
    const Rgba background = brand ? parse_hex_color(brand_color) : render::kFrameBackground;
    RgbaImage framed = blank_image(image.width + 2 * m, image.height + 2 * m, background);
    // Order matters: the picture covers all of the shadow but a 4-pixel strip at the right and
    // bottom, and the border then overwrites the picture's outermost pixels.
    fill_rect(framed, m + kShadowOffset, m + kShadowOffset, image.width, image.height, render::kFrameShadow);
    paste(framed, image, m, m);
    draw_rect_outline(framed, static_cast<std::int32_t>(m), static_cast<std::int32_t>(m),
                      static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), 1,
                      render::kFrameBorder);
    image = std::move(framed);
}

}  // namespace zv::exporter
