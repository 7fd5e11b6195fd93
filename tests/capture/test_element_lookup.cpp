#include "capture/element_lookup.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "support/fake_accessibility.hpp"

namespace zv::capture {
namespace {

using platform::AccessibleElement;
using platform::ControlKind;
using platform::ScreenExtents;

AccessibleElement element(std::optional<std::string> name, std::optional<ControlKind> kind,
                          std::optional<ScreenExtents> extents, bool is_password = false) {
    return AccessibleElement{std::move(name), kind, extents, is_password};
}

struct ElementCase {
    const char* label;
    AccessibleElement element;
    AccessibleElementInfo expected;
};

class ElementLookup : public testing::TestWithParam<ElementCase> {};

TEST_P(ElementLookup, ReadsWhatTheElementOffers) {
    test::FakeAccessibility accessibility;
    accessibility.element = GetParam().element;
    EXPECT_EQ(accessible_element_at(accessibility, 5, 6), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElementLookup,
    testing::Values(ElementCase{"Complete", element("  Save ", ControlKind::button, ScreenExtents{-10, 20, 30, 40}),
                                AccessibleElementInfo{model::Rect{-10, 20, 30, 40}, "  Save ", "Button", false}},
                    ElementCase{"BlankName", element(" \t\u3000", ControlKind::text, ScreenExtents{0, 0, 1, 1}),
                                AccessibleElementInfo{model::Rect{0, 0, 1, 1}, std::nullopt, "Text", false}},
                    ElementCase{"ZeroWidth", element("a", ControlKind::edit, ScreenExtents{1, 2, 0, 5}),
                                AccessibleElementInfo{std::nullopt, "a", "Edit", false}},
                    ElementCase{"ZeroHeight", element("a", ControlKind::edit, ScreenExtents{1, 2, 5, 0}),
                                AccessibleElementInfo{std::nullopt, "a", "Edit", false}},
                    ElementCase{"Inverted", element("a", ControlKind::edit, ScreenExtents{1, 2, -5, 4}),
                                AccessibleElementInfo{std::nullopt, "a", "Edit", false}},
                    ElementCase{"UnknownKind", element("a", ControlKind::other, std::nullopt),
                                AccessibleElementInfo{std::nullopt, "a", "Element", false}},
                    ElementCase{"NothingReadable", element(std::nullopt, std::nullopt, std::nullopt),
                                AccessibleElementInfo{std::nullopt, std::nullopt, std::nullopt, false}},
                    ElementCase{"PasswordField",
                                element(std::nullopt, ControlKind::edit, ScreenExtents{3, 4, 50, 20}, true),
                                AccessibleElementInfo{model::Rect{3, 4, 50, 20}, std::nullopt, "Edit", true}}),
    [](const testing::TestParamInfo<ElementCase>& info) { return info.param.label; });

TEST(ElementLookup, EveryKindHasItsWord) {
    const std::pair<ControlKind, const char*> words[] = {
        {ControlKind::button, "Button"},       {ControlKind::check_box, "CheckBox"},
        {ControlKind::combo_box, "ComboBox"},  {ControlKind::edit, "Edit"},
        {ControlKind::hyperlink, "Hyperlink"}, {ControlKind::list_item, "ListItem"},
        {ControlKind::menu_item, "MenuItem"},  {ControlKind::tab_item, "TabItem"},
        {ControlKind::text, "Text"},           {ControlKind::document, "Element"},
        {ControlKind::other, "Element"},
    };
    test::FakeAccessibility accessibility;
    for (const auto& [kind, word] : words) {
        accessibility.element = element("x", kind, std::nullopt);
        EXPECT_EQ(accessible_element_at(accessibility, 0, 0)->control_type, word);
    }
}

TEST(ElementLookup, NoElementAtThePointGivesNothing) {
    test::FakeAccessibility accessibility;
    EXPECT_EQ(accessible_element_at(accessibility, -1920, 7), std::nullopt);
    EXPECT_EQ(accessibility.last_point(), std::pair(-1920, 7));
}

TEST(ElementLookupWithTimeout, AnAnswerInTimeIsReturned) {
    auto accessibility = std::make_shared<test::FakeAccessibility>();
    accessibility->element = element("OK", ControlKind::button, ScreenExtents{1, 2, 3, 4});
    // The longest time-out waits for the answer like any other.
    const auto info =
        accessible_element_at_with_timeout(accessibility, 40, 50, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(info, (AccessibleElementInfo{model::Rect{1, 2, 3, 4}, "OK", "Button", false}));
    EXPECT_EQ(accessibility->last_point(), std::pair(40, 50));
}

TEST(ElementLookupWithTimeout, ALateAnswerIsNeverSeen) {
    auto accessibility = std::make_shared<test::FakeAccessibility>();
    accessibility->element = element("OK", ControlKind::button, ScreenExtents{1, 2, 3, 4});
    accessibility->hold();
    EXPECT_EQ(accessible_element_at_with_timeout(accessibility, 1, 1, 300), std::nullopt);
    // The lookup goes on after the caller has left and sends into the abandoned channel.
    accessibility->release();
    accessibility->wait_until_answered(1);
}

TEST(ElementLookupStartedEarly, AnAnswerCountsOnlyWhenItCameWithinTheTimeOutOfTheStart) {
    auto accessibility = std::make_shared<test::FakeAccessibility>();
    accessibility->element = element("OK", ControlKind::button, ScreenExtents{1, 2, 3, 4});
    // Both answers are in when they are taken; only the one within its time-out counts.
    auto in_time = start_accessible_element_lookup(accessibility, 5, 5);
    auto late = start_accessible_element_lookup(accessibility, 6, 6);
    accessibility->wait_until_answered(2);
    EXPECT_EQ(in_time.take(60'000), (AccessibleElementInfo{model::Rect{1, 2, 3, 4}, "OK", "Button", false}));
    EXPECT_EQ(late.take(0), std::nullopt);
}

struct FocusCase {
    const char* label;
    std::optional<AccessibleElement> focused;
    FocusedControl expected;
};

class FocusLookup : public testing::TestWithParam<FocusCase> {};

TEST_P(FocusLookup, TellsWhatTypedTextGoesInto) {
    auto accessibility = std::make_shared<test::FakeAccessibility>();
    accessibility->focused = GetParam().focused;
    EXPECT_EQ(lookup_focused_control_with_timeout(accessibility, 60'000), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusLookup,
    testing::Values(FocusCase{"PasswordField", element("pw", ControlKind::edit, std::nullopt, true), {"Edit", true}},
                    FocusCase{
                        "Document", element(std::nullopt, ControlKind::document, std::nullopt), {"Document", false}},
                    FocusCase{"Label", element(std::nullopt, ControlKind::text, std::nullopt), {"Text", false}},
                    FocusCase{"KindUnreadable", element("x", std::nullopt, std::nullopt), {std::nullopt, false}},
                    FocusCase{"FocusUnreadable", std::nullopt, {"Edit", false}}),
    [](const testing::TestParamInfo<FocusCase>& info) { return info.param.label; });

TEST(FocusLookup, NoAnswerInTimeCountsAsAnUnreadableFocus) {
    auto accessibility = std::make_shared<test::FakeAccessibility>();
    accessibility->focused = element("pw", ControlKind::edit, std::nullopt, true);
    accessibility->hold();
    EXPECT_EQ(lookup_focused_control_with_timeout(accessibility, 300), (FocusedControl{"Edit", false}));
    accessibility->release();
    accessibility->wait_until_answered(1);
}

}  // namespace
}  // namespace zv::capture
