// The lookups against a real GTK window over the accessibility bus of the test's own D-Bus session.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "accessible_window_process.hpp"
#include "capture/element_lookup.hpp"
#include "platform/linux/accessibility.hpp"
#include "support/hang_guard.hpp"

namespace zv::capture {
namespace {

using platform::ScreenExtents;

// Only a broken lookup takes this long; a loaded machine may be slow to answer.
constexpr std::uint64_t kPatientMs = std::chrono::milliseconds(zv::test::kHangGuard).count();
// Without this pause between tries, a waiting test would flood the bus with lookups.
constexpr auto kPollPause = std::chrono::milliseconds(10);

// Halves are cut to whole pixels, so the point stays inside even a rectangle one pixel wide: x 100
// with width 25 gives 112.
std::pair<std::int32_t, std::int32_t> centre(const ScreenExtents& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

model::Rect bounds(const ScreenExtents& rect) {
    return model::Rect{static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
                       static_cast<double>(rect.height)};
}

// Asks again until `done` holds: the window's accessible tree and its focus reach the bus a
// little after the window itself is drawn. False when that never happens.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
    // The condition is tried before the clock is read, so it runs at least once and a late success
    // still counts. The deadline is looked at only between tries: a lookup that blocks inside
    // `done` is not cut short here.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}

// Each test gets a window process of its own, so focus moved by one test cannot leak into the
// next.
class DesktopLookup : public testing::Test {
protected:
    void SetUp() override {
        // This has to come first: `rect` throws for a widget the window never reported.
        ASSERT_TRUE(window_.ready()) << "the test window did not start";
        const auto [x, y] = centre(window_.rect("button"));
        ASSERT_TRUE(eventually([&] { return accessibility_->element_at(x, y).has_value(); }))
            << "the test window never appeared on the accessibility bus";
    }

    std::optional<AccessibleElementInfo> lookup_centre(const std::string& widget) {
        const auto [x, y] = centre(window_.rect(widget));
        return accessible_element_at_with_timeout(accessibility_, x, y, kPatientMs);
    }

    test::AccessibleWindowProcess window_;
    std::shared_ptr<const platform::Accessibility> accessibility_ = std::make_shared<platform::LinuxAccessibility>();
};

TEST_F(DesktopLookup, TheButtonGivesItsNameKindAndBounds) {
    EXPECT_EQ(lookup_centre("button"),
              (AccessibleElementInfo{bounds(window_.rect("button")), "Save file", "Button", false}));
}

TEST_F(DesktopLookup, EntriesAreEditsAndOnlyThePasswordEntryIsAPasswordField) {
    const auto entry = lookup_centre("entry");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->control_type, "Edit");
    EXPECT_FALSE(entry->is_password);
    EXPECT_EQ(entry->bounds, bounds(window_.rect("entry")));

    const auto password = lookup_centre("password");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->control_type, "Edit");
    EXPECT_TRUE(password->is_password);
    EXPECT_EQ(password->bounds, bounds(window_.rect("password")));
}

// The window asks for position 100, 80 and its box has a border of 12. Placed there without a
// frame, its button starts near 112, 92, and the point looked up is near 22, 22, left of and above
// the window.
TEST_F(DesktopLookup, APointOutsideEveryWindowGivesNothing) {
    const ScreenExtents button = window_.rect("button");
    EXPECT_EQ(accessible_element_at_with_timeout(accessibility_, button.x - 90, button.y - 70, kPatientMs),
              std::nullopt);
}

TEST_F(DesktopLookup, TheFocusedPasswordEntryIsSeen) {
    // The answer says only that the window asked for the focus; the bus may learn of it later,
    // hence the polling before the full comparison.
    ASSERT_EQ(window_.command("focus password"), "focused password");
    EXPECT_TRUE(
        eventually([&] { return lookup_focused_control_with_timeout(accessibility_, kPatientMs).is_password; }));
    EXPECT_EQ(lookup_focused_control_with_timeout(accessibility_, kPatientMs), (FocusedControl{"Edit", true}));
}

TEST(DesktopLookupWithoutBus, GivesNothingAndKeepsTheProcessAlive) {
    // This style runs the test binary afresh for the child, which therefore inherits no threads or
    // bus connections from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variables are unset in the child alone. Its exit code carries the result: 0 only when
    // both lookups came back empty, so a crash fails the test too.
    EXPECT_EXIT(
        {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            unsetenv("AT_SPI_BUS_ADDRESS");
            unsetenv("DISPLAY");
            unsetenv("XDG_RUNTIME_DIR");
            const platform::LinuxAccessibility accessibility;
            const bool nothing = !accessibility.element_at(1, 1) && !accessibility.focused_element();
            std::exit(nothing ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zv::capture
