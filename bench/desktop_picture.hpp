#pragma once
// A desktop-like 1920 × 1080 picture for the export benchmarks: flat panels with text-like rows,
// which compresses like a screenshot.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/exported_captures.hpp"
#include "image/captured_image.hpp"
#include "model/guide.hpp"

namespace zv::bench {

inline std::vector<std::uint8_t> screenshot_png() {
    zv::image::RgbaImage image{1920, 1080, std::vector<std::uint8_t>(std::size_t{1920} * 1080 * 4, 255)};
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            auto* pixel = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
            if ((x / 240 + y / 135) % 3 == 0) {
                pixel[0] = static_cast<std::uint8_t>(x / 8);
                pixel[1] = static_cast<std::uint8_t>(y / 5);
                pixel[2] = 200;
            } else if (y % 24 < 14 && x % 300 < 180) {
                pixel[0] = 30;
                pixel[1] = 41;
                pixel[2] = 59;
            }
        }
    }
    auto png = zv::image::encode_rgba_png(image);
    if (!png) std::abort();
    return std::move(png).value();
}

// The picture map of an export of `guide` in which every capture shows the screenshot.
inline exporter::PictureMap screenshot_pictures(const model::GuideDocument& guide) {
    exporter::PictureMap pictures;
    const auto png = screenshot_png();
    exporter::for_each_exported_capture(guide.items,
                                        [&](const model::CaptureItem& c) { pictures[c.image_file] = png; });
    return pictures;
}

}  // namespace zv::bench
