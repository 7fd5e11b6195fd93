#pragma once
// The window in the foreground and the process behind it, as the recorder and the capture target
// list describe them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/geometry.hpp"
#include "platform/desktop_windows.hpp"

namespace zv::capture {

struct ForegroundWindowInfo {
    std::string id;      // "hwnd-" + the window id in decimal
    std::string title;   // at most 255 UTF-16 units; may be empty
    std::string process_name;
    model::Rect rect;
    bool operator==(const ForegroundWindowInfo&) const = default;
};

// None when no window has the focus or its rectangle cannot be read.
std::optional<ForegroundWindowInfo> get_foreground_window_info(const platform::DesktopWindows& windows);

// The window a click at desktop point (x, y) goes to, which the click makes the foreground window
// (for a click in a menu or another popup, the window the popup belongs to); the foreground window
// where no window is at the point. None as for the foreground window.
std::optional<ForegroundWindowInfo> get_clicked_window_info(const platform::DesktopWindows& windows, std::int32_t x,
                                                            std::int32_t y);

// The file name of the process's program; "unknown.exe" when it cannot be read.
std::string get_process_image_name(const platform::DesktopWindows& windows, std::uint32_t process_id);

// "hwnd-" + the window id as an unsigned decimal number.
std::string window_id_text(std::uint64_t window_id);

// A window title as a 256-unit UTF-16 buffer holds it: its first 255 units, with a pair of
// surrogates cut in half (or invalid UTF-8) read as U+FFFD.
std::string window_title_text(std::string_view title);

model::Rect window_rect(const platform::WindowRect& rect);

}  // namespace zv::capture
