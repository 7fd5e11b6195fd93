// Recording, through the headless host, clicks made as a person makes them (the pointer comes to
// rest on the control, the button is held a moment) on controls that a plain point lookup misses or
// misnames: items of GTK 3 menu bars' menus and sub-menus in three programs (check items and
// sub-menu openers among them, in menus wider than their window), a GTK 4 slider, spin button,
// insensitive spin button and entry named by its hint, a GTK 3 entry named by its label,
// gnome-calculator's keys, a check box and a spin arrow on a GTK 3 notebook page and the button that
// closes their dialog, items of a GTK 4 popover menu and the menu-bar titles after it was shown,
// icon-only toolbar buttons. Each step names the control, its window and program, and highlights
// the control.

#include <gtest/gtest.h>

#include <cstdlib>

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
// Two programs whose menus, built from actions, hold check items and sub-menus and are wider than
// the program's small window.
constexpr const char* kApplication = "gtk3-demo-application";
constexpr const char* kApplicationTitle = "Application Class";
constexpr const char* kGalculator = "galculator";
// An editor whose preferences are pages of a GTK 3 notebook.
constexpr const char* kEditor = "geany";
// A GTK 4 window with a menu bar of popover menus and a toolbar of icon-only buttons.
constexpr const char* kBuilder = "gtk4-demo builder";
constexpr const char* kBuilderProcess = "gtk4-demo";
constexpr const char* kBuilderTitle = "Builder";

bool start_programs(RealDesktop& desktop) {
    return desktop.start(kGtk4) && desktop.accessible(kGtk4) && zv::test::start_demo(desktop, kMenus) &&
           zv::test::start_demo(desktop, kDialogs) && desktop.start(kCalculator) && desktop.accessible(kCalculator) &&
           desktop.start(kApplication) && desktop.start(kGalculator) &&
           desktop.start(kEditor, {"--new-instance", "--no-session", "--config", std::getenv("XDG_CONFIG_HOME")}) &&
           zv::test::start_demo(desktop, kBuilder) && desktop.shown_control(kApplication, "Preferences", "menu") &&
           desktop.shown_control(kGalculator, "View", "menu") && desktop.shown_control(kMenus, "foo", "menu") &&
           desktop.shown_control(kDialogs, "Interactive Dialog") && desktop.shown_control(kEditor, "Edit", "menu") &&
           desktop.shown_control(kBuilder, "File", "menu item");
}

class RecordingNamedControls : public RealDesktopRecordingWithSettings<start_programs> {
protected:
    // Rests the pointer on (x, y), presses, holds and lets go; then waits for the step numbered
    // `count` (see `click_as_a_person`).
    void click_as_a_person(std::int32_t x, std::int32_t y, std::size_t count, bool closes_its_window = false) {
        ASSERT_TRUE(zv::app::test::click_as_a_person(*desktop_, *host_, x, y, count, closes_its_window));
    }
    void click_as_a_person(const FoundControl& control, std::size_t count, bool closes_its_window = false) {
        click_as_a_person(control.rect.centre_x(), control.rect.centre_y(), count, closes_its_window);
    }
    // Opens the menu `title` of the program's menu bar with a click, recorded as step `count`, and
    // returns its item `item` once shown.
    FoundControl open_menu(const char* program, const char* title, const char* item, std::size_t count) {
        const auto menu = desktop_->shown_control(program, title, "menu");
        EXPECT_TRUE(menu);
        if (menu) click_as_a_person(*menu, count);
        const auto shown = desktop_->shown_control(program, item);
        EXPECT_TRUE(shown) << item;
        return shown.value_or(FoundControl{});
    }

    struct Expected {
        std::size_t step;
        FoundControl control;
        std::optional<std::string> name;
        const char* control_type;
        const char* program;
        std::string title;
    };
    // Stops the recording; its steps numbered in `expected` name and highlight their control in its
    // window, of `steps` in all.
    void expect_steps(std::size_t steps, const std::vector<Expected>& expected) {
        host_->call("stop_recording");
        const auto guide = guide_of(*host_, guide_id_);
        ASSERT_TRUE(guide);
        const auto recorded = steps_of(*guide);
        ASSERT_EQ(recorded.size(), steps);
        for (const auto& e : expected) {
            SCOPED_TRACE("step " + std::to_string(e.step));
            const model::StepItem& step = recorded[e.step - 1];
            EXPECT_EQ(step.target->process_name, e.program);
            EXPECT_EQ(step.target->window_title, e.title);
            EXPECT_EQ(step.target->control_name, e.name);
            EXPECT_EQ(step.target->control_type, e.control_type);
            const auto& r = e.control.rect;
            EXPECT_EQ(only_annotation(step),
                      (model::RectShape{double(r.x), double(r.y), double(r.width), double(r.height)}));
        }
    }
    // Opens the menu `menu` of the program's menu bar with a click recorded as step `step`, then
    // clicks `items` in turn (a sub-menu's opener, then its item), the last of which closes the
    // menu; each item's step is expected to name it, in the window titled `title` of the process
    // `process`.
    void click_menu_items(const char* program, const char* process, const std::string& title, const char* menu,
                          const std::vector<const char*>& items, std::size_t step, std::vector<Expected>& expected) {
        FoundControl item = open_menu(program, menu, items.front(), step);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) item = desktop_->shown_control(program, items[i]).value_or(FoundControl{});
            ASSERT_FALSE(item.name.empty()) << items[i];
            click_as_a_person(item, step + 1 + i, i + 1 == items.size());
            expected.push_back({step + 1 + i, item, items[i], "Element", process, title});
        }
    }
};

TEST_F(RecordingNamedControls, EachClickNamesTheControlItsWindowAndProgramAndHighlightsTheControl) {
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    std::vector<Expected> expected;

    ASSERT_TRUE(desktop_->activate(kMenus, "Menus"));
    click_menu_items(kMenus, kDemoProgram, "Menus", "test\nline2", {"item  2 - 1", "item  1 - 1"}, 1, expected);

    ASSERT_TRUE(desktop_->activate(kGtk4));
    const std::string factory = desktop_->window_title(kGtk4);
    const auto slider = desktop_->control(kGtk4, "GtkScale");
    std::optional<FoundControl> spin, insensitive_spin, entry;
    for (const FoundControl& found : desktop_->controls(kGtk4, "GtkSpinButton")) {
        auto& first = found.sensitive ? spin : insensitive_spin;
        if (!first) first = found;
    }
    for (const FoundControl& found : desktop_->controls(kGtk4, "GtkEntry")) {
        if (found.placeholder == "Click icon to change mode") entry = found;
    }
    ASSERT_TRUE(slider && spin && insensitive_spin && entry);
    click_as_a_person(*slider, 4);
    expected.push_back({4, *slider, std::nullopt, "Element", kGtk4, factory});
    // The "+" and, on the insensitive one, the "−" at the spin buttons' end.
    click_as_a_person(spin->rect.x + spin->rect.width - 8, spin->rect.centre_y(), 5);
    expected.push_back({5, *spin, std::nullopt, "Element", kGtk4, factory});
    click_as_a_person(insensitive_spin->rect.x + insensitive_spin->rect.width - 40, insensitive_spin->rect.centre_y(),
                      6);
    expected.push_back({6, *insensitive_spin, std::nullopt, "Element", kGtk4, factory});
    click_as_a_person(*entry, 7);
    expected.push_back({7, *entry, "Click icon to change mode", "Edit", kGtk4, factory});

    ASSERT_TRUE(desktop_->activate(kDialogs, kDialogsTitle));
    const auto labelled = zv::test::first_entry_in(*desktop_, kDialogs, kDialogsTitle);
    ASSERT_TRUE(labelled);
    click_as_a_person(*labelled, 8);
    expected.push_back({8, *labelled, "Entry 1", "Edit", kDemoProgram, kDialogsTitle});

    ASSERT_TRUE(desktop_->activate(kCalculator));
    const std::string calculator = desktop_->window_title(kCalculator);
    const auto plus = desktop_->control(kCalculator, "+ +");
    const auto equals = desktop_->control(kCalculator, "= =");
    ASSERT_TRUE(plus && equals);
    click_as_a_person(*plus, 9);
    expected.push_back({9, *plus, "+", "Button", kCalculator, calculator});
    click_as_a_person(*equals, 10);
    expected.push_back({10, *equals, "=", "Button", kCalculator, calculator});
    expect_steps(10, expected);
}

// A check item, a sub-menu opener and an item of its sub-menu, in each of two programs.
TEST_F(RecordingNamedControls, MenuItemsOfOtherProgramsMenusAreNamedChecksAndSubMenuOpenersAmongThem) {
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    std::vector<Expected> expected;
    ASSERT_TRUE(desktop_->activate(kApplication, kApplicationTitle));
    click_menu_items(kApplication, kApplication, kApplicationTitle, "Preferences", {"Bold"}, 1, expected);
    click_menu_items(kApplication, kApplication, kApplicationTitle, "Preferences", {"Color", "Blue"}, 3, expected);
    ASSERT_TRUE(desktop_->activate(kGalculator));
    // "Display Control" is a check item of the sub-menu.
    click_menu_items(kGalculator, kGalculator, desktop_->window_title(kGalculator), "View",
                     {"Buttons", "Display Control"}, 6, expected);
    expect_steps(8, expected);
}

// GTK 3 keeps a page's controls under its tab, whose place is the tab's header alone. The dialog's
// button is held until its step is recorded, so that the test does not hang on how soon the
// machine reads the dialog before it closes.
TEST_F(RecordingNamedControls, ACheckBoxAndASpinArrowOnANotebookPageAndTheButtonThatClosesTheirDialogAreNamed) {
    ASSERT_TRUE(desktop_->activate(kEditor));
    ASSERT_TRUE(press("ctrl+alt+p"));
    const auto editor_page = desktop_->shown_control(kEditor, "Editor", "page tab");
    ASSERT_TRUE(editor_page);
    const std::string title = "Preferences";
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    click_as_a_person(*editor_page, 1);
    const auto indentation = desktop_->shown_control(kEditor, "Indentation", "page tab");
    ASSERT_TRUE(indentation);
    click_as_a_person(*indentation, 2);
    const auto detect = desktop_->shown_control(kEditor, "Detect width from file", "check box");
    const auto width = desktop_->control(kEditor, "", "spin button");
    const auto cancel = desktop_->control(kEditor, "Cancel", "push button");
    ASSERT_TRUE(detect && width && cancel);
    click_as_a_person(*detect, 3);
    click_as_a_person(width->rect.x + width->rect.width - 8, width->rect.centre_y(), 4);  // its "+"
    click_as_a_person(*cancel, 5, true);
    expect_steps(5, {{1, *editor_page, "Editor", "TabItem", kEditor, title},
                     {2, *indentation, "Indentation", "TabItem", kEditor, title},
                     {3, *detect, "Detect width from file", "CheckBox", kEditor, title},
                     {4, *width, "Width:", "Element", kEditor, title},
                     {5, *cancel, "Cancel", "Button", kEditor, title}});
}

// GTK 4 shows a popover menu in a popup of its own but reports its items as if they lay under the
// menu-bar title. A title clicked while its menu is open, or after another was shown, is the title.
TEST_F(RecordingNamedControls, AnItemOfAGtk4PopoverMenuAndTheMenuBarTitlesAfterItWasShownAreNamed) {
    ASSERT_TRUE(desktop_->activate(kBuilder, kBuilderTitle));
    const auto file = desktop_->shown_control(kBuilder, "File", "menu item");
    const auto help = desktop_->shown_control(kBuilder, "Help", "menu item");
    ASSERT_TRUE(file && help);
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    click_as_a_person(*file, 1);
    const auto save_as = desktop_->shown_control(kBuilder, "Save As", "menu item");
    ASSERT_TRUE(save_as);
    click_as_a_person(*save_as, 2, true);
    click_as_a_person(*file, 3);
    ASSERT_TRUE(desktop_->shown_control(kBuilder, "Save As", "menu item"));
    click_as_a_person(*file, 4);  // closes the menu it opened
    click_as_a_person(*help, 5);
    desktop_->key("Escape");
    ASSERT_TRUE(host_->wait_for_events(6));
    std::vector<Expected> expected;
    for (const std::size_t step : {1, 3, 4})
        expected.push_back({step, *file, "File", "MenuItem", kBuilderProcess, kBuilderTitle});
    expected.push_back({2, *save_as, "Save As", "MenuItem", kBuilderProcess, kBuilderTitle});
    expected.push_back({5, *help, "Help", "MenuItem", kBuilderProcess, kBuilderTitle});
    expect_steps(6, expected);
}

// The recogniser reads an icon's shape as a letter or two: the sentence quotes the button's name.
TEST_F(RecordingNamedControls, AnIconOnlyToolbarButtonIsQuotedByItsNameNotByTheShapeOfItsIcon) {
    ASSERT_TRUE(desktop_->activate(kBuilder, kBuilderTitle));
    const auto column = desktop_->control(kBuilder, "Name", "label");
    // Copy is insensitive while nothing is selected: a click on it is recorded all the same.
    const auto copies = desktop_->controls(kBuilder, "Copy", "button");
    const auto save = desktop_->control(kBuilder, "Save", "button");
    ASSERT_TRUE(column && !copies.empty() && save);
    ASSERT_TRUE(wait_until_labels_are_read(*host_, {column->rect.centre_x(), column->rect.centre_y()}));
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    click_as_a_person(copies.front(), 1);
    click_as_a_person(*save, 2);
    expect_steps(2, {{1, copies.front(), "Copy", "Button", kBuilderProcess, kBuilderTitle},
                     {2, *save, "Save", "Button", kBuilderProcess, kBuilderTitle}});
    const auto steps = steps_of(guide_of(*host_, guide_id_).value());
    ASSERT_EQ(steps.size(), 2u);
    for (const auto& [step, name] : {std::pair(steps[0], "Copy"), std::pair(steps[1], "Save")}) {
        const std::string& sentence = step.text.at("ja-JP").instruction;
        EXPECT_TRUE(sentence.find("[" + std::string(name) + "]") != std::string::npos ||
                    sentence.find("「" + std::string(name) + "」") != std::string::npos)
            << sentence;
    }
}

}  // namespace
}  // namespace zv::app::test
