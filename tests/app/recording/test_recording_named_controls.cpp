// Recording, through the headless host, clicks made as a person makes them (the pointer comes to
// rest on the control, the button is held a moment) on controls that a plain point lookup misses or
// misnames: items of a GTK 3 menu bar's menu and of its sub-menu, a GTK 4 slider, spin button and
// entry, a GTK 3 entry named by its label, gnome-calculator's keys. Each step names the control,
// its window and program, and highlights the control.

#include <gtest/gtest.h>

#include "person_clicks.hpp"
#include "real_desktop_recording.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::app::test {
namespace {

using zv::test::FoundControl;
using zv::test::kCalculator;
using zv::test::kDemoProgram;
using zv::test::kDialogsTitle;
using zv::test::RealDesktop;

constexpr const char* kGtk4 = zv::test::kGtk4Factory;
constexpr const char* kMenus = zv::test::kMenusDemo;
constexpr const char* kDialogs = zv::test::kDialogsDemo;

bool start_programs(RealDesktop& desktop) {
    return desktop.start(kGtk4) && desktop.accessible(kGtk4) && zv::test::start_demo(desktop, kMenus) &&
           zv::test::start_demo(desktop, kDialogs) && desktop.start(kCalculator) && desktop.accessible(kCalculator) &&
           desktop.shown_control(kMenus, "foo", "menu") && desktop.shown_control(kDialogs, "Interactive Dialog");
}

class RecordingNamedControls : public RealDesktopRecording<start_programs> {
protected:
    // Rests the pointer on (x, y), presses, holds and lets go; then waits for the step numbered
    // `count` (see `click_as_a_person`).
    void click_as_a_person(std::int32_t x, std::int32_t y, std::size_t count, bool closes_its_window = false) {
        ASSERT_TRUE(zv::app::test::click_as_a_person(*desktop_, *host_, x, y, count, closes_its_window));
    }
    void click_as_a_person(const FoundControl& control, std::size_t count, bool closes_its_window = false) {
        click_as_a_person(control.rect.centre_x(), control.rect.centre_y(), count, closes_its_window);
    }
};

TEST_F(RecordingNamedControls, EachClickNamesTheControlItsWindowAndProgramAndHighlightsTheControl) {
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    struct Expected {
        std::size_t step;
        FoundControl control;
        std::optional<std::string> name;
        const char* control_type;
        const char* program;
        std::string title;
    };
    std::vector<Expected> expected;

    ASSERT_TRUE(desktop_->activate(kMenus, "Menus"));
    const auto menu = desktop_->shown_control(kMenus, "test\nline2", "menu");
    ASSERT_TRUE(menu);
    click_as_a_person(*menu, 1);
    const auto opener = desktop_->shown_control(kMenus, "item  2 - 1");
    ASSERT_TRUE(opener);
    click_as_a_person(*opener, 2);
    expected.push_back({2, *opener, "item  2 - 1", "Element", kDemoProgram, "Menus"});
    const auto item = desktop_->shown_control(kMenus, "item  1 - 1");
    ASSERT_TRUE(item);
    click_as_a_person(*item, 3, true);
    expected.push_back({3, *item, "item  1 - 1", "Element", kDemoProgram, "Menus"});

    ASSERT_TRUE(desktop_->activate(kGtk4));
    const std::string factory = desktop_->window_title(kGtk4);
    const auto slider = desktop_->control(kGtk4, "GtkScale");
    const auto spin = desktop_->control(kGtk4, "GtkSpinButton");
    const auto entry = desktop_->control(kGtk4, "GtkEntry");
    ASSERT_TRUE(slider && spin && entry);
    click_as_a_person(*slider, 4);
    expected.push_back({4, *slider, std::nullopt, "Element", kGtk4, factory});
    click_as_a_person(spin->rect.x + spin->rect.width - 8, spin->rect.centre_y(), 5);
    expected.push_back({5, *spin, std::nullopt, "Element", kGtk4, factory});
    click_as_a_person(*entry, 6);
    expected.push_back({6, *entry, std::nullopt, "Edit", kGtk4, factory});

    ASSERT_TRUE(desktop_->activate(kDialogs, kDialogsTitle));
    const auto labelled = zv::test::first_entry_in(*desktop_, kDialogs, kDialogsTitle);
    ASSERT_TRUE(labelled);
    click_as_a_person(*labelled, 7);
    expected.push_back({7, *labelled, "Entry 1", "Edit", kDemoProgram, kDialogsTitle});

    ASSERT_TRUE(desktop_->activate(kCalculator));
    const std::string calculator = desktop_->window_title(kCalculator);
    const auto plus = desktop_->control(kCalculator, "+ +");
    const auto equals = desktop_->control(kCalculator, "= =");
    ASSERT_TRUE(plus && equals);
    click_as_a_person(*plus, 8);
    expected.push_back({8, *plus, "+", "Button", kCalculator, calculator});
    click_as_a_person(*equals, 9);
    expected.push_back({9, *equals, "=", "Button", kCalculator, calculator});
    host_->call("stop_recording");

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 9u);
    for (const auto& e : expected) {
        SCOPED_TRACE("step " + std::to_string(e.step));
        const model::StepItem& step = steps[e.step - 1];
        EXPECT_EQ(step.target->process_name, e.program);
        EXPECT_EQ(step.target->window_title, e.title);
        EXPECT_EQ(step.target->control_name, e.name);
        EXPECT_EQ(step.target->control_type, e.control_type);
        const auto& r = e.control.rect;
        EXPECT_EQ(only_annotation(step),
                  (model::RectShape{double(r.x), double(r.y), double(r.width), double(r.height)}));
    }
}

}  // namespace
}  // namespace zv::app::test
