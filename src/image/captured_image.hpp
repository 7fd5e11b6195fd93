#pragma once
// A captured picture as PNG bytes with its hash and where on the desktop it came from, and the
// PNG encoding shared by capture and export.

#include <cstdint>
#include <string>
#include <vector>

#include "image/rgba_image.hpp"
#include "util/result.hpp"

namespace zv::image {

struct CapturedImage {
    std::vector<std::uint8_t> png;  // 8-bit RGBA
    std::string sha256;             // of the PNG bytes, lower-case hex
    std::string display_id;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t origin_x = 0;  // desktop position of the top-left pixel; 0 when not from the screen
    std::int32_t origin_y = 0;
};

// The picture as PNG with its hash, attributed to the display; origin (0, 0).
Result<CapturedImage, std::string> encode_capture_png(const RgbaImage& image, std::string display_id);

// PNG bytes of a rendered picture, for the export writers.
Result<std::vector<std::uint8_t>, std::string> encode_rgba_png(const RgbaImage& image);

// A solid #0F172A picture of the size (at least 16 x 16) on "display-1".
Result<CapturedImage, std::string> make_placeholder_capture(std::uint32_t width, std::uint32_t height);

}  // namespace zv::image
