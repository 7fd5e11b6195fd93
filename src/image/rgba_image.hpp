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

}  // namespace zv::image
