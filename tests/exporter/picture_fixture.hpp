#pragma once
// Stored pictures for the writer tests: a small opaque PNG per image name.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exporter/export_context.hpp"
#include "image/captured_image.hpp"

namespace zv::exporter {

inline std::vector<std::uint8_t> small_png() {
    zv::image::RgbaImage image{64, 48, std::vector<std::uint8_t>(64 * 48 * 4, 200)};
    auto png = zv::image::encode_rgba_png(image);
    EXPECT_TRUE(png);
    return png ? std::move(png).value() : std::vector<std::uint8_t>{};
}

inline PictureMap pictures_for(const std::vector<std::string>& image_files) {
    PictureMap pictures;
    const auto png = small_png();
    for (const auto& file : image_files) pictures.emplace(file, png);
    return pictures;
}

}  // namespace zv::exporter
