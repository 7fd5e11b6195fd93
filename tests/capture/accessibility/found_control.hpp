#pragma once
// What the lookup tests against real programs expect of the control found at a point.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "capture/element_lookup.hpp"
#include "capture/foreground_window.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::capture {

// Generous: a loaded machine may be slow to answer, and only a broken lookup takes this long.
inline constexpr std::uint64_t kPatientMs = 20'000;

inline model::Rect bounds(const test::ScreenRect& rect) {
    return {double(rect.x), double(rect.y), double(rect.width), double(rect.height)};
}

// The control (known by its rectangle) with its name and kind, in the window titled `title` of
// `program`, as the recorder names the window of a click.
struct ExpectedControl {
    const test::FoundControl& control;
    std::optional<std::string> name;
    const char* control_type;
    const char* program;
    std::string title;
};

inline void expect_found_at(const std::shared_ptr<const platform::Accessibility>& accessibility,
                            const platform::DesktopWindows& windows, std::int32_t x, std::int32_t y,
                            const ExpectedControl& expected) {
    const auto found = accessible_element_at_with_timeout(accessibility, x, y, kPatientMs);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, expected.name);
    EXPECT_EQ(found->control_type, expected.control_type);
    EXPECT_EQ(found->bounds, bounds(expected.control.rect));
    const auto window = get_clicked_window_info(windows, x, y);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title, expected.title);
    EXPECT_EQ(window->process_name, expected.program);
}

}  // namespace zv::capture
