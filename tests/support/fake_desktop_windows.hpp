#pragma once
// A desktop described by the test: its windows (topmost first), the one in the foreground and the
// programs of its processes, and its icon view. Showing or hiding a window is recorded and changes its visibility.

#include <map>
#include <utility>
#include <vector>

#include "platform/desktop_windows.hpp"

namespace zv::test {

class FakeDesktopWindows final : public platform::DesktopWindows {
public:
    std::optional<platform::DesktopWindow> foreground;
    std::vector<platform::DesktopWindow> windows;
    std::optional<std::uint64_t> icon_view;
    std::map<std::uint32_t, std::string> process_paths;
    std::vector<std::pair<std::uint64_t, bool>> shown_calls;

    std::optional<platform::DesktopWindow> foreground_window() const override { return foreground; }
    std::vector<platform::DesktopWindow> top_level_windows() const override { return windows; }
    // The first shown window of the list whose rectangle holds the point.
    std::optional<platform::DesktopWindow> window_at(std::int32_t x, std::int32_t y) const override {
        for (const auto& window : windows) {
            const auto& r = window.rect;
            if (window.visible && r && x >= r->x && y >= r->y && x - r->x < std::int64_t{r->width} &&
                y - r->y < std::int64_t{r->height}) {
                return window;
            }
        }
        return std::nullopt;
    }
    std::optional<std::uint64_t> desktop_icon_view() const override { return icon_view; }
    std::optional<std::string> process_image_path(std::uint32_t process_id) const override {
        const auto found = process_paths.find(process_id);
        if (found == process_paths.end()) return std::nullopt;
        return found->second;
    }
    void set_window_shown(std::uint64_t window_id, bool shown) override {
        shown_calls.emplace_back(window_id, shown);
        for (auto& window : windows) {
            if (window.id == window_id) window.visible = shown;
        }
    }
};

}  // namespace zv::test
