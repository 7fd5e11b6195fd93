#pragma once
// A screen-like full-HD picture for the benchmarks: flat panels with some noise, so that it
// compresses like a screenshot.

#include <cstdint>
#include <vector>

#include "image/rgba_image.hpp"

namespace zv::bench {

inline zv::image::RgbaImage screen_picture(std::uint32_t seed = 12345) {
    zv::image::RgbaImage image{1920, 1080, std::vector<std::uint8_t>(std::size_t{1920} * 1080 * 4)};
    std::uint32_t noise = seed;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::size_t pixel = i / 4;
        const bool panel = (pixel % 1920) / 240 % 2 == 0;
        noise = noise * 1103515245 + 12345;
        const auto grain = static_cast<std::uint8_t>((noise >> 24) % 8);
        image.pixels[i] = static_cast<std::uint8_t>((panel ? 240 : 30) + grain);
        image.pixels[i + 1] = static_cast<std::uint8_t>((panel ? 240 : 60) + grain);
        image.pixels[i + 2] = panel ? 245 : 90;
        image.pixels[i + 3] = 255;
    }
    return image;
}

}  // namespace zv::bench
