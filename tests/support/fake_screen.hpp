#pragma once
// A scripted desktop: monitors, dots per inch and window rectangles set by the test, and a screen
// whose every pixel tells where it was taken (B = x mod 256, G = y mod 256, R = 0x80, fourth byte
// 0), but for the black rectangles a test puts on it where text should stand out. By default it
// has no monitor and no dots-per-inch setting, like a desktop without a display.

#include <map>
#include <optional>
#include <vector>

#include "platform/screen_source.hpp"

namespace zv::test {

class FakeScreen final : public platform::ScreenSource {
public:
    struct Copy {
        std::int32_t x, y;
        std::uint32_t width, height;
        bool operator==(const Copy&) const = default;
    };

    std::optional<int> dpi;
    std::vector<std::optional<platform::MonitorArea>> monitor_list;
    std::map<std::uint64_t, platform::ScreenArea> windows;
    std::optional<platform::ScreenCopyError> copy_error;
    std::size_t copies_short_by = 0;  // bytes missing from the end of every copy
    std::vector<platform::ScreenArea> black_areas;

    mutable std::vector<std::uint64_t> window_lookups;
    mutable std::vector<Copy> copies;

    std::optional<int> horizontal_dpi() const override { return dpi; }
    std::vector<std::optional<platform::MonitorArea>> monitors() const override { return monitor_list; }
    std::optional<platform::ScreenArea> window_area(std::uint64_t window_id) const override;
    Result<platform::ScreenPixels, platform::ScreenCopyError> copy_area(std::int32_t x, std::int32_t y,
                                                                        std::uint32_t width,
                                                                        std::uint32_t height) const override;
};

}  // namespace zv::test
