#pragma once
// A decoded picture in memory: rows top to bottom, pixels left to right, four bytes per pixel in the
// order R, G, B, A.

#include <cstdint>
#include <vector>

namespace zv::image {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// The brightness of the pixel at `rgba` (its R, G and B bytes) with the BT.601 luma weights, rounded.
inline std::uint8_t luma(const std::uint8_t* rgba) {
    return static_cast<std::uint8_t>((299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2] + 500) / 1000);
}

}  // namespace zv::image
