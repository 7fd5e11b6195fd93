#include "image/image_mosaic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/image_codec.hpp"
#include "image/image_texts.hpp"

namespace zv::image {
namespace {

// Clamped to the unsigned 32-bit range and truncated toward zero; NaN is 0.
std::uint32_t to_pixel_edge(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

Span edges(double start, double length, std::uint32_t limit) {
    return Span{to_pixel_edge(start), std::min(to_pixel_edge(start + length), limit)};
}

void average_block(RgbaImage& image, Span xs, Span ys) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    std::uint64_t sums[3] = {};
    for (std::uint32_t y = ys.begin; y < ys.end; ++y) {
        const std::uint8_t* p = image.pixels.data() + y * stride + static_cast<std::size_t>(xs.begin) * 4;
        for (std::uint32_t x = xs.begin; x < xs.end; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) sums[c] += p[c];
        }
    }
    const std::uint64_t count = std::uint64_t{xs.end - xs.begin} * (ys.end - ys.begin);
    const std::uint8_t mean[4] = {static_cast<std::uint8_t>(sums[0] / count),
                                  static_cast<std::uint8_t>(sums[1] / count),
                                  static_cast<std::uint8_t>(sums[2] / count), 0xFF};
    for (std::uint32_t y = ys.begin; y < ys.end; ++y) {
        std::uint8_t* p = image.pixels.data() + y * stride + static_cast<std::size_t>(xs.begin) * 4;
        for (std::uint32_t x = xs.begin; x < xs.end; ++x, p += 4) std::copy(mean, mean + 4, p);
    }
}

// Blocks on a grid anchored at the rectangle's corner; the last row and column may be narrower.
void pixelate(RgbaImage& image, Span xs, Span ys) {
    for (std::uint64_t by = ys.begin; by < ys.end; by += kMosaicBlock) {
        for (std::uint64_t bx = xs.begin; bx < xs.end; bx += kMosaicBlock) {
            average_block(image,
                          Span{static_cast<std::uint32_t>(bx),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(bx + kMosaicBlock, xs.end))},
                          Span{static_cast<std::uint32_t>(by),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(by + kMosaicBlock, ys.end))});
        }
    }
}

}  // namespace

void mosaic_region(RgbaImage& image, const model::Rect& rect) {
    const Span xs = edges(rect.x, rect.w, image.width);
    const Span ys = edges(rect.y, rect.h, image.height);
    if (xs.begin < xs.end && ys.begin < ys.end) pixelate(image, xs, ys);
}

Result<std::vector<std::uint8_t>, std::string> mosaic_image_region(std::span<const std::uint8_t> image_bytes,
                                                                   const model::Rect& rect) {
    auto image = decode_image(image_bytes);
    if (!image) return unexpected(std::string(texts::kImageDecodeFailed) + image.error());
    mosaic_region(*image, rect);
    auto png = encode_png(*image);
    if (!png) return unexpected(std::string(texts::kMosaicPngFailed) + png.error());
    return std::move(*png);
}

}  // namespace zv::image
