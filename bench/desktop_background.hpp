#pragma once
// The desktop of the private display a capture benchmark runs on: the root window's background
// shows a screenshot-like picture (a different variant on each call), so that what is captured
// compresses like a real desktop. Windows on the display stay above it.

#include <cstdint>

#include <X11/Xlib.h>

namespace zv::bench {

class DesktopBackground {
public:
    // Connects to $DISPLAY; ends the benchmark when there is none.
    DesktopBackground();
    ~DesktopBackground();
    DesktopBackground(const DesktopBackground&) = delete;
    DesktopBackground& operator=(const DesktopBackground&) = delete;

    // Puts `realistic_screenshot(variant)` on the desktop; returns once the server has drawn it.
    void show(std::uint32_t variant);

private:
    Display* display_;
    Pixmap pixmap_ = 0;
};

}  // namespace zv::bench
