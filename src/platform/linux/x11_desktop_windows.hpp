#pragma once
// The desktop's windows as the X display and the window manager's EWMH properties describe them;
// process images from /proc. Each call uses a connection of its own, so any thread may call.

#include "platform/desktop_windows.hpp"

namespace zv::platform {

class X11DesktopWindows final : public DesktopWindows {
public:
    // The window manager's active window; without a window manager, the top-level window that
    // holds the input focus.
    std::optional<DesktopWindow> foreground_window() const override;
    // The window manager's stacking list; without one, the children of the root window.
    std::vector<DesktopWindow> top_level_windows() const override;
    // By the server's own stacking order of the root window's children (frames, menus and other
    // unmanaged windows among them), leaving out windows whose shape lets the pointer through; the
    // application's window inside the frame found.
    std::optional<DesktopWindow> window_at(std::int32_t x, std::int32_t y) const override;
    // A window of the desktop type among the children of the root window or their own children
    // (where a window manager frames it), mapped or not; a plain X session has none.
    std::optional<std::uint64_t> desktop_icon_view() const override;
    // The target of /proc/<id>/exe.
    std::optional<std::string> process_image_path(std::uint32_t process_id) const override;
    // Maps or unmaps the window.
    void set_window_shown(std::uint64_t window_id, bool shown) override;
};

}  // namespace zv::platform
