#pragma once
// Small pictures for import tests: an honest PNG, and one whose header claims a size its data does
// not hold.

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "image/image_codec.hpp"

namespace zv::test {

// A PNG of one colour.
inline std::vector<std::uint8_t> png_picture(std::uint32_t width, std::uint32_t height, std::uint8_t red = 200) {
    zv::image::RgbaImage image{width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {red, 20, 30, 255});
    return *zv::image::encode_png(image);
}

// A PNG whose header declares the size and whose data is empty: a few bytes that claim gigapixels.
inline std::vector<std::uint8_t> png_declaring(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put32 = [](std::vector<std::uint8_t>& to, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    const auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
        put32(png, static_cast<std::uint32_t>(data.size()));
        data.insert(data.begin(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(png, static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
    };
    std::vector<std::uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // an empty zlib stream
    chunk("IEND", {});
    return png;
}

}  // namespace zv::test
