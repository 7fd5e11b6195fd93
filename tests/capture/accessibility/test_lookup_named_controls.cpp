// The lookups that name a control a toolkit keeps out of the way of a plain point lookup: the items
// of a GTK 3 menu bar's menus and sub-menus (in pop-up windows of their own, kept on the bus under
// the window they belong to), controls inside GTK 4 containers, entries named by a label beside
// them, gnome-calculator's keys (named twice over); and the reading made while the pointer rests,
// which answers the click that follows without asking the application.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "found_control.hpp"
#include "platform/linux/accessibility.hpp"
#include "platform/linux/x11_desktop_windows.hpp"
#include "support/hang_guard.hpp"

namespace zv::capture {
namespace {

using test::FoundControl;
using test::kCalculator;
using test::kDemoProgram;
using test::kDialogsTitle;
using test::RealDesktop;

constexpr const char* kGtk4 = zv::test::kGtk4Factory;
constexpr const char* kBuilder = "gtk3-demo builder";
constexpr const char* kMenus = zv::test::kMenusDemo;
constexpr const char* kDialogs = zv::test::kDialogsDemo;

class NamedControls : public testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop_ = std::make_unique<RealDesktop>();
        started_ = desktop_->ready() && desktop_->start(kGtk4) && desktop_->accessible(kGtk4) &&
                   test::start_demo(*desktop_, kBuilder) && test::start_demo(*desktop_, kMenus) &&
                   test::start_demo(*desktop_, kDialogs) && desktop_->start(kCalculator) &&
                   desktop_->accessible(kCalculator) && desktop_->shown_control(kBuilder, "File", "menu") &&
                   desktop_->shown_control(kMenus, "foo", "menu") &&
                   desktop_->shown_control(kDialogs, "Interactive Dialog");
    }
    static void TearDownTestSuite() { desktop_.reset(); }

    void SetUp() override { ASSERT_TRUE(started_) << "the window manager or a program did not start"; }

    void expect_at(std::int32_t x, std::int32_t y, const FoundControl& control, std::optional<std::string> name,
                   const char* control_type, const char* program, const std::string& title) const {
        expect_found_at(accessibility_, windows_, x, y, {control, std::move(name), control_type, program, title});
    }
    void expect_at_centre(const FoundControl& control, std::optional<std::string> name, const char* control_type,
                          const char* program, const std::string& title) const {
        expect_at(control.rect.centre_x(), control.rect.centre_y(), control, std::move(name), control_type, program,
                  title);
    }

    // Opens the menu of `opener` with a click and waits for its item `item`.
    std::optional<FoundControl> open_menu(const char* program, const FoundControl& opener, const char* item) {
        desktop_->click(opener.rect.centre_x(), opener.rect.centre_y());
        return desktop_->shown_control(program, item);
    }

    // What a lookup at (x, y) finds while `program` is stopped and answers nothing: only a reading
    // made while the pointer rested there can name the control. A lookup that has to ask waits for
    // the application, and the next try comes once it is going again; none by the hang guard.
    std::optional<AccessibleElementInfo> read_ahead_at(const char* program, std::int32_t x, std::int32_t y) const {
        const pid_t pid = desktop_->pid(program);
        const auto read_ahead = [&] {
            kill(pid, SIGSTOP);
            const auto found = accessible_element_at_with_timeout(accessibility_, x, y, 2'000);
            kill(pid, SIGCONT);
            return found;
        };
        std::optional<AccessibleElementInfo> found;
        const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
        // Between tries the application runs a while, so that a reading it stalled can be made again.
        while (!(found = read_ahead()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        return found;
    }

    static inline std::unique_ptr<RealDesktop> desktop_;
    static inline bool started_ = false;
    std::shared_ptr<const platform::Accessibility> accessibility_ = std::make_shared<platform::LinuxAccessibility>();
    platform::X11DesktopWindows windows_;
};

TEST_F(NamedControls, MenuItemsOfAMenuBarsMenuAndOfItsSubMenuAreFoundAndCreditedToTheirWindow) {
    ASSERT_TRUE(desktop_->activate(kBuilder, "Builder"));
    const auto file = desktop_->shown_control(kBuilder, "File", "menu");
    ASSERT_TRUE(file);
    const auto save_as = open_menu(kBuilder, *file, "Save As");
    ASSERT_TRUE(save_as);
    expect_at_centre(*save_as, "Save As", "MenuItem", kDemoProgram, "Builder");
    desktop_->key("Escape");

    ASSERT_TRUE(desktop_->activate(kMenus, "Menus"));
    const auto title = desktop_->shown_control(kMenus, "test\nline2", "menu");
    ASSERT_TRUE(title);
    const auto opener = open_menu(kMenus, *title, "item  2 - 1");
    ASSERT_TRUE(opener);
    expect_at_centre(*opener, "item  2 - 1", "Element", kDemoProgram, "Menus");
    const auto item = open_menu(kMenus, *opener, "item  1 - 1");
    ASSERT_TRUE(item);
    expect_at_centre(*item, "item  1 - 1", "Element", kDemoProgram, "Menus");
    desktop_->key("Escape");
    desktop_->key("Escape");
}

// GTK 4's own point lookup stops at the box, row or group that holds these.
TEST_F(NamedControls, ControlsInsideGtk4ContainersAreFoundWithTheirOwnRectangle) {
    ASSERT_TRUE(desktop_->activate(kGtk4));
    const std::string title = desktop_->window_title(kGtk4);
    const auto slider = desktop_->control(kGtk4, "GtkScale");
    const auto spin = desktop_->control(kGtk4, "GtkSpinButton");
    const auto entry = desktop_->control(kGtk4, "GtkEntry");
    ASSERT_TRUE(slider && spin && entry);
    expect_at_centre(*slider, std::nullopt, "Element", kGtk4, title);
    expect_at_centre(*entry, std::nullopt, "Edit", kGtk4, title);
    // The arrows at the spin button's end are no elements of their own.
    expect_at(spin->rect.x + spin->rect.width - 8, spin->rect.centre_y(), *spin, std::nullopt, "Element", kGtk4, title);
    std::optional<FoundControl> insensitive;
    for (const FoundControl& toggle : desktop_->controls(kGtk4, "togglebutton")) {
        if (!toggle.sensitive) insensitive = toggle;
    }
    ASSERT_TRUE(insensitive);
    expect_at_centre(*insensitive, "togglebutton", "Button", kGtk4, title);
}

TEST_F(NamedControls, AnEntryTakesTheNameOfItsLabelAndCalculatorKeysAreNamedOnce) {
    ASSERT_TRUE(desktop_->activate(kDialogs, kDialogsTitle));
    const auto first_entry = first_entry_in(*desktop_, kDialogs, kDialogsTitle);
    ASSERT_TRUE(first_entry);
    expect_at_centre(*first_entry, "Entry 1", "Edit", kDemoProgram, kDialogsTitle);

    ASSERT_TRUE(desktop_->activate(kCalculator));
    const std::string title = desktop_->window_title(kCalculator);
    for (const auto& [reported, name] : {std::pair("+ +", "+"), std::pair("= =", "="), std::pair("× ×", "×")}) {
        SCOPED_TRACE(name);
        const auto key = desktop_->control(kCalculator, reported);
        ASSERT_TRUE(key);
        expect_at_centre(*key, name, "Button", kCalculator, title);
    }
}

TEST_F(NamedControls, WhereThePointerRestsTheControlIsReadBeforeTheClickAndNotAfterItsWindowMoved) {
    ASSERT_TRUE(desktop_->activate(kCalculator));
    const auto key = desktop_->control(kCalculator, "7 7");
    ASSERT_TRUE(key);
    const std::int32_t x = key->rect.centre_x(), y = key->rect.centre_y();
    const auto reading_ahead = accessibility_->prepare(std::chrono::milliseconds(kPatientMs));
    desktop_->move_pointer(x, y);
    const auto found = read_ahead_at(kCalculator, x, y);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "7");
    EXPECT_EQ(found->bounds, bounds(key->rect));

    // Moved, the window shows another key at the point: the reading no longer holds for it.
    const auto window = desktop_->window(kCalculator).value();
    desktop_->move(kCalculator, window.x + 67, window.y);
    const auto moved = accessible_element_at_with_timeout(accessibility_, x, y, kPatientMs);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved->name, "7");
}

// An open GTK 4 popover menu grabs the pointer: the pointer coming to rest on an item of its sub-menu
// from outside the menu is seen all the same, and the item read before the click that closes the menu.
TEST_F(NamedControls, AnItemOfAPopoverMenuHoldingThePointerIsReadWhereThePointerRests) {
    ASSERT_TRUE(desktop_->activate(kGtk4));
    const auto outside = desktop_->control(kGtk4, "checkbutton");
    // The header bar's menu button, above every other of the window.
    const auto buttons = desktop_->placed_controls(kGtk4, "GtkMenuButton", "button", 1);
    ASSERT_TRUE(outside && !buttons.empty());
    const FoundControl menu = *std::ranges::min_element(buttons, {}, [](const FoundControl& b) { return b.rect.y; });
    desktop_->click(menu.rect.centre_x(), menu.rect.centre_y());
    const auto opener = desktop_->settled_control(kGtk4, "Style", "menu item");
    ASSERT_TRUE(opener && desktop_->rest_on(kGtk4, *opener));
    desktop_->click(opener->rect.centre_x(), opener->rect.centre_y());
    const auto dark = desktop_->settled_control(kGtk4, "Dark", "menu item radio");
    ASSERT_TRUE(dark);
    // The reading starts with the pointer on a control outside the menu, and is seen to have read it.
    desktop_->move_pointer(outside->rect.centre_x(), outside->rect.centre_y());
    const auto reading_ahead = accessibility_->prepare(std::chrono::milliseconds(kPatientMs));
    const auto before = read_ahead_at(kGtk4, outside->rect.centre_x(), outside->rect.centre_y());
    const std::int32_t x = dark->rect.centre_x(), y = dark->rect.centre_y();
    desktop_->move_pointer(x, y);
    const auto found = before ? read_ahead_at(kGtk4, x, y) : std::nullopt;
    desktop_->key("Escape");
    desktop_->key("Escape");
    ASSERT_TRUE(before);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Dark");
    EXPECT_EQ(found->bounds, bounds(dark->rect));
}

}  // namespace
}  // namespace zv::capture
