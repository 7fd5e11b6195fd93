#pragma once
// Pictures with dark text on a light background, drawn with the system's text drawing, for the
// text-recognition tests and benchmarks. Header-only: its users link the capture module.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_codec.hpp"
#include "model/geometry.hpp"
#include "platform/text_drawing.hpp"

namespace zv::test {

struct TextToDraw {
    std::string text;
    std::int32_t x = 0, y = 0;  // top left of the text's line box
    std::int32_t pixels = 32;   // font size
};

struct DrawnPicture {
    std::vector<std::uint8_t> png;
    std::vector<model::Rect> ink;  // the bounds of each text's ink, in the order drawn
};

inline DrawnPicture draw_text_picture(std::uint32_t width, std::uint32_t height, const std::vector<TextToDraw>& texts,
                                      std::uint8_t background = 255) {
    constexpr int kInk = 20;
    zv::image::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, background)};
    DrawnPicture picture;
    for (const TextToDraw& item : texts) {
        const auto mask = platform::system_text_drawing().draw_line(item.text, {item.pixels});
        std::int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (std::int32_t my = 0; mask && my < mask->height; ++my) {
            for (std::int32_t mx = 0; mx < mask->width; ++mx) {
                const std::int64_t px = item.x + mx, py = item.y + my;
                const int cover = mask->at(mx, my);
                if (cover == 0 || px < 0 || py < 0 || px >= width || py >= height) continue;
                std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(py) * width + px) * 4];
                for (int channel = 0; channel < 3; ++channel) {
                    pixel[channel] = static_cast<std::uint8_t>(pixel[channel] - (pixel[channel] - kInk) * cover / 255);
                }
                left = std::min<std::int32_t>(left, px), top = std::min<std::int32_t>(top, py);
                right = std::max<std::int32_t>(right, px + 1), bottom = std::max<std::int32_t>(bottom, py + 1);
            }
        }
        picture.ink.push_back({double(left), double(top), double(right - left), double(bottom - top)});
    }
    picture.png = zv::image::encode_png(image).value();
    return picture;
}

}  // namespace zv::test
