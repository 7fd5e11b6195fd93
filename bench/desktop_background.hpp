#pragma once
// The desktop of the private display a capture benchmark runs on: the root window's background
// shows a screenshot-like picture, so that what is captured compresses like a real desktop. Windows
// on the display stay above it. A hundred different variants take turns; each is drawn once and
// kept as PNG, which is far quicker to decode again than to draw.

#include <cstdint>
#include <vector>

#include "image/rgba_image.hpp"

#include <X11/Xlib.h>

namespace zv::bench {

class DesktopBackground {
public:
    // Connects to $DISPLAY; ends the benchmark when there is none.
    DesktopBackground();
    ~DesktopBackground();
    DesktopBackground(const DesktopBackground&) = delete;
    DesktopBackground& operator=(const DesktopBackground&) = delete;

    // Puts variant `turn` modulo a hundred on the desktop; returns once the server has drawn it.
    void show(std::uint32_t turn);

private:
    // Drawn on first use.
    image::RgbaImage picture(std::uint32_t variant);

    Display* display_;
    Pixmap pixmap_ = 0;
    std::vector<std::vector<std::uint8_t>> drawn_;  // PNG of each variant drawn so far, in order
};

}  // namespace zv::bench
