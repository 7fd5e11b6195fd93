// Separable triangle-filter resampling: one pass along rows into floating-point rows, one along
// columns back into bytes. Channels are filtered independently (straight alpha).

#include <algorithm>
#include <cmath>

#include "image/image_codec.hpp"

namespace zv::image {
namespace {

// The source pixels and normalised weights that make up one destination pixel along one axis.
struct Taps {
    std::size_t first = 0;
    std::vector<double> weights;
};

std::vector<Taps> triangle_taps(std::uint32_t source_size, std::uint32_t target_size) {
    const double ratio = static_cast<double>(source_size) / target_size;
    const double scale = std::max(ratio, 1.0);  // shrinking widens the filter over every source pixel
    const double support = scale;
    std::vector<Taps> taps(target_size);
    for (std::uint32_t i = 0; i < target_size; ++i) {
        const double centre = (i + 0.5) * ratio;
        const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
        const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
        const std::int64_t first = std::clamp<std::int64_t>(lo, 0, source_size - 1);
        const std::int64_t end = std::clamp<std::int64_t>(hi, first + 1, source_size);
        Taps& t = taps[i];
        t.first = static_cast<std::size_t>(first);
        double total = 0;
        for (std::int64_t s = first; s < end; ++s) {
            const double distance = std::abs((s + 0.5 - centre) / scale);
            const double w = std::max(0.0, 1.0 - distance);
            t.weights.push_back(w);
            total += w;
        }
        // The source pixel under the centre is always in the window, so total is positive.
        for (double& w : t.weights) w /= total;
    }
    return taps;
}

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Filters source row y along its length into width pixels of four channels.
void filter_row(const RgbaImage& image, std::size_t y, const std::vector<Taps>& across, double* dst,
                std::uint32_t width) {
    const std::uint8_t* src = image.pixels.data() + y * image.width * 4;
    std::fill_n(dst, static_cast<std::size_t>(width) * 4, 0.0);
    for (std::size_t x = 0; x < width; ++x) {
        const Taps& t = across[x];
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const std::uint8_t* p = src + (t.first + k) * 4;
            for (int c = 0; c < 4; ++c) dst[x * 4 + c] += t.weights[k] * p[c];
        }
    }
}

}  // namespace

RgbaImage resize_triangle(const RgbaImage& image, std::uint32_t width, std::uint32_t height) {
    RgbaImage out{width, height, {}};
    out.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (width == 0 || height == 0 || image.width == 0 || image.height == 0 ||
        image.pixels.size() / 4 < static_cast<std::size_t>(image.width) * image.height) {
        return out;
    }
    const std::vector<Taps> across = triangle_taps(image.width, width);
    const std::vector<Taps> down = triangle_taps(image.height, height);

    // Rows first, then columns. Each target row needs only a short run of filtered source rows, and
    // the runs move down monotonically, so a ring of that many rows replaces a whole-height buffer.
    const std::size_t row_size = static_cast<std::size_t>(width) * 4;
    std::size_t window = 1;
    for (const Taps& t : down) window = std::max(window, t.weights.size());
    std::vector<double> ring(window * row_size);
    std::size_t filtered = 0;  // source rows filtered so far
    for (std::size_t y = 0; y < height; ++y) {
        const Taps& t = down[y];
        for (; filtered < t.first + t.weights.size(); ++filtered) {
            filter_row(image, filtered, across, ring.data() + (filtered % window) * row_size, width);
        }
        std::uint8_t* dst = out.pixels.data() + y * row_size;
        for (std::size_t i = 0; i < row_size; ++i) {
            double v = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                v += t.weights[k] * ring[((t.first + k) % window) * row_size + i];
            }
            dst[i] = to_byte(v);
        }
    }
    return out;
}

}  // namespace zv::image
