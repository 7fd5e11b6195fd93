#pragma once
// The windows offered as capture targets, and the desktop clean mode that hides the desktop's icons.

#include <vector>

#include "model/command_results.hpp"
#include "platform/desktop_windows.hpp"

namespace zv::capture {

// Appends `window` to `list` when it is visible, has a title and is at least 100 × 50 pixels.
void enum_capture_window(const platform::DesktopWindows& windows, const platform::DesktopWindow& window,
                         std::vector<model::WindowInfo>& list);

// Every window that enum_capture_window offers, the topmost first.
std::vector<model::WindowInfo> list_capture_windows(const platform::DesktopWindows& windows);

// Shows or hides the desktop's icon view; false when the desktop has none.
bool set_desktop_icons_visible(platform::DesktopWindows& windows, bool visible);

}  // namespace zv::capture
