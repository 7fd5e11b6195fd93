#pragma once
// The red frame that shows on the desktop which area a capture will take. It lets every click
// through and never appears in a capture.

#include "platform/desktop_windows.hpp"

namespace zv::platform {

class PreviewBorder {
public:
    virtual ~PreviewBorder() = default;
    // Frames `area` (desktop pixels) above every other window, creating the frame's window on first
    // use; moves it when it is already shown. Failures are not reported.
    virtual void show(const WindowRect& area) = 0;
    // Takes the frame off the screen; creates nothing when it was never shown.
    virtual void hide() = 0;
};

}  // namespace zv::platform
