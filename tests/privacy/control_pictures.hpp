#pragma once
// Ordinary controls drawn the way a light desktop theme draws them: a button with a rounded grey
// border, a check box and a radio button with their blue marks before the label, a label with an
// icon before it. Each picture is the control's whole rectangle, as the accessibility tree gives it.

#include <cstdint>
#include <string>
#include <utility>

#include "image/image_codec.hpp"
#include "support/drawn_text.hpp"

namespace zv::test {

struct ControlPicture {
    zv::image::RgbaImage image;
    model::Rect text_ink;  // where the label's ink lies
};

inline constexpr std::uint8_t kFace = 246;  // the control's background grey

class Canvas {
public:
    Canvas(std::uint32_t width, std::uint32_t height, const std::string& label, std::int32_t text_x,
           std::int32_t font_px, std::uint8_t face = kFace) {
        if (label.empty()) {
            picture_.image = {width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
            fill(0, 0, std::int32_t(width), std::int32_t(height), face, face, face);
            return;
        }
        const std::int32_t text_y = (std::int32_t(height) - font_px * 5 / 4) / 2;
        const DrawnPicture drawn = draw_text_picture(width, height, {{label, text_x, text_y, font_px}}, face);
        picture_.image = zv::image::decode_image(drawn.png).value();
        picture_.text_ink = drawn.ink.at(0);
    }

    void fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t r, std::uint8_t g,
              std::uint8_t b) {
        for (std::int32_t py = y; py < y + h; ++py) {
            for (std::int32_t px = x; px < x + w; ++px) set(px, py, r, g, b);
        }
    }
    // A one-pixel outline with cut corners, like a rounded border.
    void outline(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t grey) {
        fill(x + 2, y, w - 4, 1, grey, grey, grey);
        fill(x + 2, y + h - 1, w - 4, 1, grey, grey, grey);
        fill(x, y + 2, 1, h - 4, grey, grey, grey);
        fill(x + w - 1, y + 2, 1, h - 4, grey, grey, grey);
        const std::pair<std::int32_t, std::int32_t> corners[] = {
            {x + 1, y + 1}, {x + w - 2, y + 1}, {x + 1, y + h - 2}, {x + w - 2, y + h - 2}};
        for (const auto& [cx, cy] : corners) set(cx, cy, grey, grey, grey);
    }
    // A disc, or a ring when `hole` is above 0.
    void disc(double cx, double cy, double radius, double hole, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        for (std::int32_t py = std::int32_t(cy - radius); py <= std::int32_t(cy + radius); ++py) {
            for (std::int32_t px = std::int32_t(cx - radius); px <= std::int32_t(cx + radius); ++px) {
                const double d2 = (px + 0.5 - cx) * (px + 0.5 - cx) + (py + 0.5 - cy) * (py + 0.5 - cy);
                if (d2 <= radius * radius && d2 >= hole * hole) set(px, py, r, g, b);
            }
        }
    }

    // Light for dark and dark for light, as a dark theme shows the same control.
    void invert() {
        for (std::size_t i = 0; i < picture_.image.pixels.size(); ++i) {
            if (i % 4 != 3) picture_.image.pixels[i] = static_cast<std::uint8_t>(255 - picture_.image.pixels[i]);
        }
    }

    ControlPicture done() const { return picture_; }

private:
    void set(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const zv::image::RgbaImage& image = picture_.image;
        if (x < 0 || y < 0 || x >= std::int32_t(image.width) || y >= std::int32_t(image.height)) return;
        std::uint8_t* p = &picture_.image.pixels[(std::size_t(y) * picture_.image.width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b;
    }

    ControlPicture picture_;
};

// A wide push button, its label in the middle.
inline ControlPicture push_button(const std::string& label, std::uint32_t width = 300, std::uint32_t height = 34,
                                  std::int32_t font_px = 14) {
    const auto size = platform::system_text_drawing().measure_line(label, {font_px});
    Canvas canvas(width, height, label, (std::int32_t(width) - (size ? size->width : 0)) / 2, font_px);
    canvas.outline(0, 0, std::int32_t(width), std::int32_t(height), 205);
    return canvas.done();
}

// A check box: a blue square with a white tick, then the label.
inline ControlPicture check_box(const std::string& label, std::int32_t font_px = 14) {
    Canvas canvas(140, 22, label, 24, font_px);
    canvas.fill(2, 3, 16, 16, 53, 132, 228);
    for (std::int32_t i = 0; i < 4; ++i) canvas.fill(5 + i, 10 + i, 2, 2, 255, 255, 255);
    for (std::int32_t i = 0; i < 7; ++i) canvas.fill(8 + i, 13 - i, 2, 2, 255, 255, 255);
    return canvas.done();
}

// A radio button: a blue ring round a white dot, then the label.
inline ControlPicture radio_button(const std::string& label, std::int32_t font_px = 14) {
    Canvas canvas(140, 22, label, 24, font_px);
    canvas.disc(10, 11, 8, 0, 53, 132, 228);
    canvas.disc(10, 11, 3, 0, 255, 255, 255);
    return canvas.done();
}

// A label after an icon as tall as the letters and a little wider, like an undo arrow.
inline ControlPicture icon_button(const std::string& label, std::int32_t font_px = 14) {
    Canvas canvas(120, 24, label, 26, font_px);
    canvas.disc(10, 12, 7, 5, 40, 40, 40);
    canvas.fill(2, 11, 6, 2, 40, 40, 40);
    return canvas.done();
}

}  // namespace zv::test
