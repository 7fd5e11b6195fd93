#pragma once
// The desktop's windows as the X display and the window manager's EWMH properties describe them;
// process images from /proc. Any thread may call; calls on one object take turns on its connection.

#include <memory>
#include <mutex>

#include "platform/desktop_windows.hpp"

namespace zv::platform {

class X11DesktopWindows final : public DesktopWindows {
public:
    X11DesktopWindows();
    ~X11DesktopWindows() override;

    // The window manager's active window; without a window manager, the top-level window that
    // holds the input focus.
    std::optional<DesktopWindow> foreground_window() const override;
    // The window manager's stacking list; without one, the children of the root window.
    std::vector<DesktopWindow> top_level_windows() const override;
    // By the server's own stacking order of the root window's children (frames, menus and other
    // unmanaged windows among them), leaving out windows whose shape lets the pointer through; the
    // application's window inside the frame found, with the frame's rectangle.
    std::optional<DesktopWindow> window_at(std::int32_t x, std::int32_t y) const override;
    // For a popup (an override-redirect window), the window it is transient for, else its program's
    // topmost window in the window manager's stacking list.
    std::optional<DesktopWindow> application_window_at(std::int32_t x, std::int32_t y) const override;
    // A window of the desktop type among the children of the root window or their own children
    // (where a window manager frames it), mapped or not; a plain X session has none.
    std::optional<std::uint64_t> desktop_icon_view() const override;
    // The target of /proc/<id>/exe.
    std::optional<std::string> process_image_path(std::uint32_t process_id) const override;
    // Maps or unmaps the window.
    void set_window_shown(std::uint64_t window_id, bool shown) override;

private:
    class Session;
    // The connection to the display, opened at the first call that finds a display and kept for the
    // object's life: opening one for every lookup costs more than the lookup. Used under `mutex_`.
    const Session* session() const;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Session> session_;
};

}  // namespace zv::platform
