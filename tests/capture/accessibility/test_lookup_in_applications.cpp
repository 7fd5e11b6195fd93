// The lookups against real GTK 3 and GTK 4 programs (their widget factories, a window and a dialog
// that the window manager decorates, their menus and popovers) under a window manager, on the
// test's own display and accessibility bus.

#include <gtest/gtest.h>

#include <memory>

#include "found_control.hpp"
#include "platform/linux/accessibility.hpp"
#include "platform/linux/x11_desktop_windows.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::capture {
namespace {

using test::RealDesktop;

constexpr const char* kGtk3 = zv::test::kGtk3Factory;
constexpr const char* kGtk4 = zv::test::kGtk4Factory;
// A window of a third program, away from the other two, to hold the focus.
constexpr const char* kNote = zv::test::kNoteWindow;

class LookupInApplications : public testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop_ = std::make_unique<RealDesktop>();
        started_ = zv::test::start_widget_factories(*desktop_) && zv::test::start_framed_windows(*desktop_);
    }
    static void TearDownTestSuite() { desktop_.reset(); }

    void SetUp() override { ASSERT_TRUE(started_) << "the window manager or a program did not start"; }

    std::optional<AccessibleElementInfo> lookup(std::int32_t x, std::int32_t y) const {
        return accessible_element_at_with_timeout(accessibility_, x, y, kPatientMs);
    }

    // The control at the centre of `control` is that control, in the window titled `title` of
    // `program`.
    void expect_found(const test::FoundControl& control, const char* control_type, const char* program,
                      const std::string& title) const {
        expect_found_at(accessibility_, windows_, control.rect.centre_x(), control.rect.centre_y(),
                        {control, control.name, control_type, program, title});
    }

    static inline std::unique_ptr<RealDesktop> desktop_;
    static inline bool started_ = false;
    std::shared_ptr<const platform::Accessibility> accessibility_ = std::make_shared<platform::LinuxAccessibility>();
    platform::X11DesktopWindows windows_;
};

// GTK 4 names the controls nobody named by their class: that is no name. An entry without a name
// or label is named by the hint it shows while empty.
TEST_F(LookupInApplications, ControlsAtTheirCentresGiveTheirNameKindAndRectangle) {
    const struct {
        const char* program;
        const char* name;  // as the bus reports it
        const char* control_type;
        bool password = false;
        std::optional<std::string> named{};
    } cases[] = {
        {kGtk3, "togglebutton", "Button", false, "togglebutton"},
        {kGtk3, "checkbutton", "CheckBox", false, "checkbutton"},
        {kGtk4, "togglebutton", "Button", false, "togglebutton"},
        {kGtk4, "checkbutton", "CheckBox", false, "checkbutton"},
        {kGtk4, "GtkPasswordEntry", "Edit", true, "Password…"},  // named by its hint, never by what was typed
        {kGtk4, "GtkEntry", "Edit"},
        {kGtk4, "GtkSpinButton", "Element"},
        {kGtk4, "GtkScale", "Element"},
        {kGtk4, "Tab", "TabItem", false, "Tab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.name);
        ASSERT_TRUE(desktop_->activate(c.program));
        const auto control = desktop_->control(c.program, c.name);
        ASSERT_TRUE(control);
        const auto found = lookup(control->rect.centre_x(), control->rect.centre_y());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, c.named);
        EXPECT_EQ(found->control_type, c.control_type);
        EXPECT_EQ(found->is_password, c.password);
        EXPECT_EQ(found->bounds, bounds(control->rect));
    }
}

TEST_F(LookupInApplications, WhereWindowsOverlapTheTopWindowsControlIsFoundWhicheverWindowIsActive) {
    desktop_->move(kGtk3, 0, 0);
    desktop_->move(kGtk4, 0, 0);
    for (const auto& [top, beneath] : {std::pair(kGtk4, kGtk3), std::pair(kGtk3, kGtk4)}) {
        SCOPED_TRACE(std::string(top) + " on top");
        ASSERT_TRUE(desktop_->activate(top));
        ASSERT_TRUE(desktop_->activate(kNote));  // the top window keeps its place, the note the focus
        for (const char* name : {"togglebutton", "checkbutton"}) {
            const auto control = desktop_->control(top, name);
            ASSERT_TRUE(control);
            const std::int32_t x = control->rect.centre_x(), y = control->rect.centre_y();
            ASSERT_TRUE(desktop_->window(beneath).value().holds(x, y)) << "the windows do not overlap there";
            const auto found = lookup(x, y);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->name, name);
            EXPECT_EQ(found->bounds, bounds(control->rect));
        }
    }
}

// GTK 3 reports a window that the window manager decorates with the place and size of the frame
// around it; the X window is the frame's inside.
TEST_F(LookupInApplications, InADecoratedWindowOrDialogTheControlIsFoundOverAnotherWindowWhicheverIsActive) {
    const struct {
        const char* program;
        const char* title;
        const char* name;
    } cases[] = {
        {zv::test::kFramedProgram, zv::test::kFramedTitle, "OK"},
        {zv::test::kDialogProgram, zv::test::kDialogTitle, "Yes"},
    };
    for (const auto& c : cases) {
        for (const char* beneath : {kGtk3, kGtk4}) {
            SCOPED_TRACE(std::string(c.title) + " over " + beneath);
            ASSERT_TRUE(desktop_->activate(beneath));
            const auto under = desktop_->window(beneath).value();
            desktop_->move(c.program, under.x + 40, under.y + 40, c.title);
            ASSERT_TRUE(desktop_->activate(c.program, c.title));
            // The window stays on top; over the GTK 3 program, the note takes the focus from it.
            if (beneath == kGtk3) {
                ASSERT_TRUE(desktop_->activate(kNote));
            }
            const auto control = desktop_->shown_control(c.program, c.name);
            ASSERT_TRUE(control);
            ASSERT_TRUE(under.holds(control->rect.centre_x(), control->rect.centre_y()));
            expect_found(*control, "Button", c.program, c.title);
        }
    }
}

// A GTK 3 menu is a window of its own that no window manager handles; a GTK 3 popover is drawn
// inside its window, over the controls there.
TEST_F(LookupInApplications, AMenuOrPopoverItemIsFoundOverTheControlsBeneathItInTheWindowItBelongsTo) {
    const struct {
        const char* opener;  // what opens the popup
        const char* role;    // of the opener, to tell it from its namesakes
        unsigned button;
        const char* item;
        const char* control_type;
    } cases[] = {
        {"", "text", 3, "Select All", "MenuItem"},
        {"Menu", "toggle button", 1, "Slide Pages", "CheckBox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(desktop_->activate(kGtk3));
        const auto opener = desktop_->shown_control(kGtk3, c.opener, c.role);
        ASSERT_TRUE(opener);
        desktop_->click(opener->rect.centre_x(), opener->rect.centre_y(), c.button);
        const auto item = desktop_->shown_control(kGtk3, c.item);
        ASSERT_TRUE(item);
        expect_found(*item, c.control_type, kGtk3, desktop_->window_title(kGtk3));
        desktop_->key("Escape");
    }
}

}  // namespace
}  // namespace zv::capture
