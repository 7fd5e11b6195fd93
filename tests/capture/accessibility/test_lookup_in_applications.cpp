// The lookups against real GTK 3 and GTK 4 programs (their widget factories) under a window
// manager, on the test's own display and accessibility bus.

#include <gtest/gtest.h>

#include <memory>

#include "capture/element_lookup.hpp"
#include "platform/linux/accessibility.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::capture {
namespace {

using test::RealDesktop;

// Generous: a loaded machine may be slow to answer, and only a broken lookup takes this long.
constexpr std::uint64_t kPatientMs = 20'000;
constexpr const char* kGtk3 = zv::test::kGtk3Factory;
constexpr const char* kGtk4 = zv::test::kGtk4Factory;
// A window of a third program, away from the other two, to hold the focus.
constexpr const char* kNote = zv::test::kNoteWindow;

model::Rect bounds(const test::ScreenRect& rect) {
    return {double(rect.x), double(rect.y), double(rect.width), double(rect.height)};
}

bool holds(const test::ScreenRect& area, std::int32_t x, std::int32_t y) {
    return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

class LookupInApplications : public testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop_ = std::make_unique<RealDesktop>();
        started_ = zv::test::start_widget_factories(*desktop_);
    }
    static void TearDownTestSuite() { desktop_.reset(); }

    void SetUp() override { ASSERT_TRUE(started_) << "the window manager or a program did not start"; }

    std::optional<AccessibleElementInfo> lookup(std::int32_t x, std::int32_t y) const {
        return accessible_element_at_with_timeout(accessibility_, x, y, kPatientMs);
    }

    static inline std::unique_ptr<RealDesktop> desktop_;
    static inline bool started_ = false;
    std::shared_ptr<const platform::Accessibility> accessibility_ = std::make_shared<platform::LinuxAccessibility>();
};

TEST_F(LookupInApplications, ControlsAtTheirCentresGiveTheirNameKindAndRectangle) {
    const struct {
        const char* program;
        const char* name;
        const char* control_type;
        bool password = false;
    } cases[] = {
        {kGtk3, "togglebutton", "Button"},         {kGtk3, "checkbutton", "CheckBox"},
        {kGtk4, "togglebutton", "Button"},         {kGtk4, "checkbutton", "CheckBox"},
        {kGtk4, "GtkPasswordEntry", "Edit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.name);
        ASSERT_TRUE(desktop_->activate(c.program));
        const auto control = desktop_->control(c.program, c.name);
        ASSERT_TRUE(control);
        const auto found = lookup(control->rect.centre_x(), control->rect.centre_y());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, c.name);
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
            ASSERT_TRUE(holds(desktop_->window(beneath).value(), x, y)) << "the windows do not overlap there";
            const auto found = lookup(x, y);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->name, name);
            EXPECT_EQ(found->bounds, bounds(control->rect));
        }
    }
}

}  // namespace
}  // namespace zv::capture
