#pragma once
// The preview border on the X display: an override-redirect window shaped as a 6-pixel ring of
// #EF4444 over the framed area, with an empty input shape so that every click reaches the windows
// beneath. The server paints it from its background colour, so no thread has to serve it. It is
// unmapped around every copy of an X11ScreenSource that excludes it, which keeps it out of
// captures.

#include <memory>
#include <mutex>

#include "platform/linux/x11_screen_source.hpp"
#include "platform/preview_border.hpp"

namespace zv::platform {

class X11PreviewBorder final : public PreviewBorder, public CaptureExclusion {
public:
    X11PreviewBorder();
    ~X11PreviewBorder() override;
    X11PreviewBorder(const X11PreviewBorder&) = delete;
    X11PreviewBorder& operator=(const X11PreviewBorder&) = delete;

    void show(const WindowRect& area) override;
    void hide() override;
    void withdraw() const override;
    void restore() const override;

private:
    struct BorderWindow;  // the connection and the window, made by the first show
    // The border's window, unmapped; none without a display or without the shape extension
    // (without it the window would cover the whole area).
    static std::unique_ptr<BorderWindow> create_window();

    mutable std::mutex mutex_;
    std::unique_ptr<BorderWindow> window_;
    bool creation_tried_ = false;
    bool shown_ = false;
    mutable int withdrawn_ = 0;
};

}  // namespace zv::platform
