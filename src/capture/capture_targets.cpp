/*
 * Filters the desktop's top-level windows down to those offered for capture and converts them to
 * the model's form, keeping the order in which the platform lists them. A separate function
 * switches the desktop's icon view.
 */
#include "capture/capture_targets.hpp"

#include "capture/foreground_window.hpp"

namespace zv::capture {

namespace {

constexpr std::uint32_t kMinTargetWidth = 100;
constexpr std::uint32_t kMinTargetHeight = 50;

}  // namespace

void enum_capture_window(const platform::DesktopWindows& windows, const platform::DesktopWindow& window,
                         std::vector<model::WindowInfo>& list) {
    if (!window.visible) return;
    // The emptiness test below applies to the converted title, not to the raw one.
    std::string title = window_title_text(window.title);
    if (title.empty() || !window.rect) return;
    // Both sides must reach their minimum: 100 x 50 is kept, while 99 x 600 and 800 x 49 are
    // dropped.
    if (window.rect->width < kMinTargetWidth || window.rect->height < kMinTargetHeight) return;
    list.push_back(model::WindowInfo{window_id_text(window.id), std::move(title),
                                     get_process_image_name(windows, window.process_id), window_rect(*window.rect)});
}

std::vector<model::WindowInfo> list_capture_windows(const platform::DesktopWindows& windows) {
    std::vector<model::WindowInfo> list;
    for (const auto& window : windows.top_level_windows()) enum_capture_window(windows, window, list);
    return list;
}

bool set_desktop_icons_visible(platform::DesktopWindows& windows, bool visible) {
    const auto view = windows.desktop_icon_view();
    if (!view) return false;
    windows.set_window_shown(*view, visible);
    return true;
}

}  // namespace zv::capture
