/*
 * Checks how desktop windows are turned into capture targets: which ones are listed, how titles
 * and process names are written, what the foreground window reports and how desktop icons are
 * switched. The tests fill a fake desktop with windows and process paths, call the capture
 * functions on it and compare the results whole. For the icons they also read back the calls the
 * fake recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "capture/capture_targets.hpp"
#include "capture/foreground_window.hpp"
#include "support/fake_desktop_windows.hpp"

namespace zv::capture {
namespace {

// The left edge is negative so that the expected rectangles show the sign is kept. A pid left at 0
// has no path in the fake, which leads to the name "unknown.exe".
platform::DesktopWindow window(std::uint64_t id, std::string title, std::uint32_t width, std::uint32_t height,
                               std::uint32_t pid = 0) {
    return platform::DesktopWindow{id, true, std::move(title), platform::WindowRect{-5, 7, width, height}, pid};
}

class CaptureTargetsTest : public testing::Test {
protected:
    test::FakeDesktopWindows desktop;
};

// The limits are inclusive: 100 by 50 is listed, while a width of 99 or a height of 49 is not. An
// empty title drops a window but one of spaces does not, and two windows with the same title and
// size both stay.
TEST_F(CaptureTargetsTest, OffersVisibleTitledWindowsOfAtLeastOneHundredByFifty) {
    auto hidden = window(6, "Hidden", 500, 500);
    hidden.visible = false;
    auto no_rect = window(7, "Gone", 500, 500);
    no_rect.rect.reset();
    desktop.windows = {window(1, "Exact", 100, 50, 42),
                       window(2, "Narrow", 99, 400),
                       window(3, "Flat", 400, 49),
                       window(4, "", 500, 500),
                       window(5, "   ", 500, 500),
                       hidden,
                       no_rect,
                       window(8, "Exact", 100, 50)};
    desktop.process_paths[42] = "/usr/lib/editor/notes";

    const auto list = list_capture_windows(desktop);
    const std::vector<model::WindowInfo> expected = {
        {"hwnd-1", "Exact", "notes", model::Rect{-5, 7, 100, 50}},
        {"hwnd-5", "   ", "unknown.exe", model::Rect{-5, 7, 500, 500}},
        {"hwnd-8", "Exact", "unknown.exe", model::Rect{-5, 7, 100, 50}},
    };
    EXPECT_EQ(list, expected);
}

TEST_F(CaptureTargetsTest, TitlesAreCutToTwoHundredFiftyFiveUtf16Units) {
    const std::string long_ascii(300, 'x');
    EXPECT_EQ(window_title_text(long_ascii), std::string(255, 'x'));
    // A pair of surrogates cut in half leaves its first half, read as U+FFFD.
    const std::string emoji_tail = std::string(254, 'y') + "😀" + "z";
    EXPECT_EQ(window_title_text(emoji_tail), std::string(254, 'y') + "\uFFFD");
    // 253 units and the emoji's two make exactly 255, so the emoji stays whole and only the "z" is
    // cut.
    EXPECT_EQ(window_title_text(std::string(253, 'y') + "😀z"), std::string(253, 'y') + "😀");
    EXPECT_EQ(window_title_text("ok\xFF"), "ok\uFFFD");
}

TEST_F(CaptureTargetsTest, ProcessNamesFallBackToUnknown) {
    // The path "/" has no last part to serve as a name, and pid 99 has no path at all.
    desktop.process_paths = {{1, "/usr/bin/gedit"}, {2, "/"}};
    EXPECT_EQ(get_process_image_name(desktop, 1), "gedit");
    EXPECT_EQ(get_process_image_name(desktop, 2), "unknown.exe");
    EXPECT_EQ(get_process_image_name(desktop, 99), "unknown.exe");
}

TEST_F(CaptureTargetsTest, ForegroundWindowNeedsAWindowWithARectangle) {
    EXPECT_EQ(get_foreground_window_info(desktop), std::nullopt);
    // The id is 2 to the power 32, which would be lost in 32 bits. The empty title and the 30 by
    // 20 size would keep this window out of the list, yet it is reported here.
    desktop.foreground = window(4294967296, "", 30, 20, 9);
    desktop.process_paths[9] = "/opt/app/bin/app";
    EXPECT_EQ(get_foreground_window_info(desktop),
              (ForegroundWindowInfo{"hwnd-4294967296", "", "app", model::Rect{-5, 7, 30, 20}}));
    desktop.foreground->rect.reset();
    EXPECT_EQ(get_foreground_window_info(desktop), std::nullopt);
}

TEST_F(CaptureTargetsTest, DesktopIconsAreHiddenAndShownWhenTheDesktopHasAnIconView) {
    desktop.windows = {window(1, "Editor", 500, 500)};
    EXPECT_FALSE(set_desktop_icons_visible(desktop, false));
    EXPECT_TRUE(desktop.shown_calls.empty());

    desktop.windows.push_back(window(2, "Desktop", 1920, 1080));
    desktop.icon_view = 2;
    EXPECT_TRUE(set_desktop_icons_visible(desktop, false));
    // Hiding twice reaches the desktop twice: the call is passed on even when nothing changes.
    EXPECT_TRUE(set_desktop_icons_visible(desktop, false));
    EXPECT_TRUE(set_desktop_icons_visible(desktop, true));
    EXPECT_EQ(desktop.shown_calls, (std::vector<std::pair<std::uint64_t, bool>>{{2, false}, {2, false}, {2, true}}));
}

}  // namespace
}  // namespace zv::capture
