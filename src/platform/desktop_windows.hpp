#pragma once
// The top-level windows of the desktop: which one has the focus, their titles, places and processes,
// and the desktop's own icon view.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv::platform {

struct WindowRect {
    std::int32_t x = 0;  // left and top in desktop pixels
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct DesktopWindow {
    std::uint64_t id = 0;             // the desktop's number for the window
    bool visible = false;             // shown on the screen (mapped, with its parents)
    std::string title;                // UTF-8 as the window holds it; empty when it has none
    std::optional<WindowRect> rect;   // none when it cannot be read
    std::uint32_t process_id = 0;     // 0 when the window does not tell
    // The window manager's frame around the window (title bar and borders); none where it has none.
    std::optional<WindowRect> frame{};
    bool operator==(const DesktopWindow&) const = default;
};

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // The window that receives keyboard input; none when no window has it.
    virtual std::optional<DesktopWindow> foreground_window() const = 0;
    // Every top-level window, the topmost first.
    virtual std::vector<DesktopWindow> top_level_windows() const = 0;
    // The top-level window that is topmost at desktop point (x, y) and takes pointer input there:
    // the window a click at that point goes to. None over the bare desktop.
    virtual std::optional<DesktopWindow> window_at(std::int32_t x, std::int32_t y) const = 0;
    // The application window that a click at (x, y) works in: the window at the point, or, where
    // that is a popup (a menu, a popover, a drop-down list), the window the popup belongs to.
    virtual std::optional<DesktopWindow> application_window_at(std::int32_t x, std::int32_t y) const {
        return window_at(x, y);
    }
    // The window that shows the desktop's icons, shown or hidden; none when the desktop has none.
    virtual std::optional<std::uint64_t> desktop_icon_view() const = 0;
    // The full path of the program a process runs; none when it cannot be read.
    virtual std::optional<std::string> process_image_path(std::uint32_t process_id) const = 0;
    // Shows or hides a window.
    virtual void set_window_shown(std::uint64_t window_id, bool shown) = 0;
};

}  // namespace zv::platform
