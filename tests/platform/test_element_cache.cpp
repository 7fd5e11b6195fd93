#include "platform/linux/element_cache.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "support/hang_guard.hpp"

namespace zv::platform {
namespace {

using Clock = std::chrono::steady_clock;

const ClickTarget kWindow{DesktopWindow{7, true, "Editor", WindowRect{0, 0, 100, 100}, 42}, std::nullopt};

// A reading of the window: one button filling it.
ElementTree reading_with_button(const std::string& name) {
    ElementTree tree;
    tree.area = {0, 0, 100, 100};
    TreeElement window;
    window.extents = ScreenExtents{0, 0, 100, 100};
    window.shown = true;
    window.children = {1};
    window.children_read = true;
    TreeElement button;
    button.bus_name = ":1.5";
    button.path = "/button";
    button.extents = ScreenExtents{0, 0, 100, 100};
    button.shown = true;
    button.kind = ControlKind::button;
    button.part = ElementPart::control;
    button.name = name;
    button.children_read = true;
    tree.elements = {window, button};
    return tree;
}

Clock::time_point far_off() { return Clock::now() + test::kHangGuard; }

TEST(ElementCache, AClickWaitsForTheReadingOfItsWindowUnderWayButNotPastItsDeadline) {
    ElementCache cache;
    const auto ticket = cache.begin(kWindow);

    // Still under way at the deadline: too late, and no reason to ask the application.
    const auto late = cache.answer(kWindow, 50, 50, Clock::now(), Clock::now());
    EXPECT_TRUE(late.late);
    EXPECT_FALSE(late.control);

    std::thread reader([&] { cache.finish(ticket, reading_with_button("Save")); });
    const auto answered = cache.answer(kWindow, 50, 50, Clock::now(), far_off());
    reader.join();
    ASSERT_TRUE(answered.control);
    EXPECT_EQ(answered.control->name, "Save");
    EXPECT_FALSE(answered.late);

    // Outside the reading the application is to be asked.
    const auto outside = cache.answer(kWindow, 150, 50, Clock::now(), Clock::now());
    EXPECT_FALSE(outside.control || outside.late);
}

// A dialog's button closes the dialog as it is let go: the reading made while the pointer rested on
// it still names it for that click, though the dialog's going drops the reading.
TEST(ElementCache, AReadingDroppedByAChangeAfterAClickStillAnswersThatClickButNoLaterOne) {
    ElementCache cache;
    cache.finish(cache.begin(kWindow), reading_with_button("OK"));
    const auto pressed = Clock::now() - std::chrono::milliseconds(1);
    ASSERT_TRUE(cache.changed(":1.5", "/button"));
    const auto at_press = cache.answer(kWindow, 50, 50, pressed, Clock::now());
    ASSERT_TRUE(at_press.control);
    EXPECT_EQ(at_press.control->name, "OK");
    EXPECT_FALSE(cache.covers(kWindow, 50, 50));
    const auto later = cache.answer(kWindow, 50, 50, Clock::now(), Clock::now());
    EXPECT_FALSE(later.control || later.late);
}

TEST(ElementCache, EndedReadingsAnswerNothingAndKeepNothingLater) {
    ElementCache cache;
    cache.finish(cache.begin(kWindow), reading_with_button("Save"));
    ASSERT_TRUE(cache.covers(kWindow, 50, 50));

    // A lookup waiting for a reading under way is let go when the readings end.
    const auto ticket = cache.begin(kWindow);
    std::thread ender([&] { cache.end(); });
    const auto waited = cache.answer(kWindow, 50, 50, Clock::now(), far_off());
    ender.join();
    EXPECT_FALSE(waited.control || waited.late);

    // A reading that ends afterwards, or begins, is not kept.
    cache.finish(ticket, reading_with_button("Open"));
    cache.finish(cache.begin(kWindow), reading_with_button("Open"));
    EXPECT_FALSE(cache.covers(kWindow, 50, 50));
    const auto after = cache.answer(kWindow, 50, 50, Clock::now(), far_off());
    EXPECT_FALSE(after.control || after.late);
}

}  // namespace
}  // namespace zv::platform
