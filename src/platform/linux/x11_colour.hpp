#pragma once
// A colour given as 8-bit red, green and blue, as a pixel value of the display's default colour map.

#include <X11/Xlib.h>

#include <cstdint>

namespace zv::platform {

struct Rgb8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The red of the preview border and of the region selector's frame, #EF4444.
inline constexpr Rgb8 kCaptureRed{0xEF, 0x44, 0x44};

// White when the colour map has no room for it.
inline unsigned long x11_colour_pixel(Display* display, Rgb8 rgb) {
    XColor colour{};
    colour.red = static_cast<unsigned short>(rgb.red * 0x101);
    colour.green = static_cast<unsigned short>(rgb.green * 0x101);
    colour.blue = static_cast<unsigned short>(rgb.blue * 0x101);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour) == 0) {
        return WhitePixel(display, DefaultScreen(display));
    }
    return colour.pixel;
}

}  // namespace zv::platform
