// The triangle filter of support 1 for enlargements, in 8-bit fixed point. Each magnifier of an
// exported step may enlarge most of a screenshot, so the two passes weigh all four channels of a
// pixel at once: in the 16-bit quarters of a 64-bit number, or eight channels in a vector register
// on x86.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "image/image_codec.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::image {
namespace {

constexpr std::uint32_t kWhole = 256;  // the weights of a target pixel add up to this

// One target pixel along one axis: source pixels `first` and `first` + 1 (the last pixel stands in
// for the one past it) with their weights.
struct EnlargeTap {
    std::uint32_t first = 0;
    std::uint32_t near = kWhole, far = 0;
};

// When enlarging, the triangle centred on a target pixel covers at most two source pixels, weighted
// by how near their centres lie; at the edges only the outermost pixel.
std::vector<EnlargeTap> enlarge_taps(std::uint32_t source_size, std::uint32_t target_size) {
    const double ratio = static_cast<double>(source_size) / target_size;
    std::vector<EnlargeTap> taps(target_size);
    for (std::uint32_t i = 0; i < target_size; ++i) {
        const double at = (i + 0.5) * ratio - 0.5;  // in source pixel positions
        const double left = std::floor(at);
        if (left < 0 || left >= source_size - 1) {
            taps[i].first = left < 0 ? 0 : source_size - 1;
            continue;
        }
        const auto far = static_cast<std::uint32_t>(std::lround((at - left) * kWhole));
        taps[i] = {static_cast<std::uint32_t>(left), kWhole - far, far};
    }
    return taps;
}

// The four channels of an RGBA pixel, one to each 16-bit quarter: a channel times a weight of up to
// 256 stays within its quarter.
std::uint64_t spread_channels(const std::uint8_t* pixel) {
    static_assert(std::endian::native == std::endian::little, "the quarters are stored in channel order");
    std::uint32_t packed = 0;
    std::memcpy(&packed, pixel, 4);
    std::uint64_t x = packed;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

void enlarge_pixel(const std::uint8_t* row, std::uint32_t last, const EnlargeTap& t, std::uint16_t* out) {
    const std::uint64_t weighed = spread_channels(row + std::size_t{t.first} * 4) * t.near +
                                  spread_channels(row + std::size_t{std::min(t.first + 1, last)} * 4) * t.far;
    std::memcpy(out, &weighed, 8);
}

#if defined(__SSE2__)
// Two target pixels, each from two neighbouring source pixels read as one eight-byte load.
void enlarge_pair(const std::uint8_t* row, const EnlargeTap& a, const EnlargeTap& b, std::uint16_t* out) {
    const auto weighed = [row](const EnlargeTap& t) {
        const __m128i pixels = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + std::size_t{t.first} * 4)), _mm_setzero_si128());
        const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<std::int16_t>(t.near)),
                                                   _mm_set1_epi16(static_cast<std::int16_t>(t.far)));
        return _mm_mullo_epi16(pixels, weights);
    };
    const __m128i wa = weighed(a), wb = weighed(b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi16(_mm_unpacklo_epi64(wa, wb), _mm_unpackhi_epi64(wa, wb)));
}
#endif

// Source row y enlarged along its length: each channel of each target pixel as 256 times its value.
void enlarge_row(const RgbaImage& image, std::uint32_t y, const std::vector<EnlargeTap>& across, std::uint16_t* out) {
    const std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.width * 4;
    const std::uint32_t last = image.width - 1;
    std::size_t x = 0;
#if defined(__SSE2__)
    // Up to the pixels that read the last source pixel, whose neighbour lies past the row.
    for (; x + 2 <= across.size() && across[x + 1].first < last; x += 2) {
        enlarge_pair(row, across[x], across[x + 1], out + x * 4);
    }
#endif
    for (; x < across.size(); ++x) enlarge_pixel(row, last, across[x], out + x * 4);
}

// One target row from the two enlarged source rows it lies between.
void blend_rows(const std::uint16_t* near, const std::uint16_t* far, const EnlargeTap& t, std::uint8_t* out,
                std::size_t n) {
    constexpr std::uint32_t kHalf = 1 << 15;
    std::size_t k = 0;
#if defined(__SSE2__)
    // Each pair of channels, less 32768 so that it fits a signed 16-bit number, goes through one
    // multiply-add with its pair of weights; the 32768s come back as 256 × 32768.
    const __m128i signed_bias = _mm_set1_epi16(static_cast<std::int16_t>(0x8000));
    const __m128i weights = _mm_set1_epi32(static_cast<std::int32_t>(t.near | (t.far << 16)));
    const __m128i offset = _mm_set1_epi32(static_cast<std::int32_t>(kWhole * kHalf + kHalf));
    for (; k + 8 <= n; k += 8) {
        const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(near + k)), signed_bias);
        const __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(far + k)), signed_bias);
        const auto blended = [&](__m128i pairs) {
            return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), offset), 16);
        };
        const __m128i words = _mm_packs_epi32(blended(_mm_unpacklo_epi16(a, b)), blended(_mm_unpackhi_epi16(a, b)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
    }
#endif
    for (; k < n; ++k) out[k] = static_cast<std::uint8_t>((t.near * near[k] + t.far * far[k] + kHalf) >> 16);
}

}  // namespace

void enlarge_bilinear(const RgbaImage& image, RgbaImage& target, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height) {
    if (width == 0 || height == 0 || image.width == 0 || image.height == 0) return;
    const auto across = enlarge_taps(image.width, width);
    const auto down = enlarge_taps(image.height, height);
    // Two enlarged source rows are all a target row needs, and they move down with it.
    const std::size_t row_size = std::size_t{width} * 4;
    std::vector<std::uint16_t> rows(2 * row_size);
    std::int64_t held[2] = {-1, -1};
    const auto enlarged = [&](std::uint32_t row) {
        std::uint16_t* slot = rows.data() + (row % 2) * row_size;
        if (held[row % 2] != row) {
            enlarge_row(image, row, across, slot);
            held[row % 2] = row;
        }
        return slot;
    };
    for (std::uint32_t i = 0; i < height; ++i) {
        const EnlargeTap& t = down[i];
        const std::uint16_t* near = enlarged(t.first);
        const std::uint16_t* far = enlarged(std::min(t.first + 1, image.height - 1));
        blend_rows(near, far, t, target.pixels.data() + ((std::size_t{y} + i) * target.width + x) * 4, row_size);
    }
}

}  // namespace zv::image
