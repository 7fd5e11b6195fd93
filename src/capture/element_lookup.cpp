/*
 * Asks the accessibility service for the control at a point or in focus and reduces the answer to
 * a kind word and a password flag, plus bounds and a name for a point. A lookup starts as a
 * pending job and is collected with a time limit; the _with_timeout functions do both steps in one
 * call. Without an answer, a focus lookup falls back to a plain edit control, while a point lookup
 * gives nothing.
 */
#include "capture/element_lookup.hpp"

#include "capture/capture_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::capture {
namespace {

using platform::ControlKind;

std::string_view control_type_word(ControlKind kind) {
    switch (kind) {
        case ControlKind::button: return texts::kButton;
        case ControlKind::check_box: return texts::kCheckBox;
        case ControlKind::combo_box: return texts::kComboBox;
        case ControlKind::edit: return texts::kEdit;
        case ControlKind::hyperlink: return texts::kHyperlink;
        case ControlKind::list_item: return texts::kListItem;
        case ControlKind::menu_item: return texts::kMenuItem;
        case ControlKind::tab_item: return texts::kTabItem;
        case ControlKind::text: return texts::kText;
        // A document at a point gets the general word; focused_control_of picks the document word
        // itself before it would call this.
        case ControlKind::document:
        case ControlKind::other: break;
    }
    return texts::kElement;
}

std::optional<model::Rect> bounds_of(const std::optional<platform::ScreenExtents>& extents) {
    // A zero or negative side counts as no bounds, so 0 x 20 gives nothing and a returned
    // rectangle has a positive area.
    if (!extents || extents->width <= 0 || extents->height <= 0) {
        return std::nullopt;
    }
    return model::Rect{static_cast<double>(extents->x), static_cast<double>(extents->y),
                       static_cast<double>(extents->width), static_cast<double>(extents->height)};
}

std::optional<std::string> name_of(const std::optional<std::string>& name) {
    // A name made only of white space counts as missing. Any other name is returned as it came,
    // untrimmed.
    if (!name || util::trim_unicode_whitespace(*name).empty()) {
        return std::nullopt;
    }
    return name;
}

FocusedControl focused_control_of(const std::optional<platform::AccessibleElement>& focused) {
    // No focused element is reported as an Edit without the password flag, so the caller sees a
    // control that takes text.
    if (!focused) {
        return FocusedControl{std::string(texts::kEdit), false};
    }
    // An element of unknown kind leaves the type empty, which differs from the Edit given for no
    // element at all.
    FocusedControl control{std::nullopt, focused->is_password};
    if (focused->kind) {
        // Document is one of the kinds that take free text, so it must not become Element here.
        control.control_type =
            std::string(*focused->kind == ControlKind::document ? texts::kDocument : control_type_word(*focused->kind));
    }
    return control;
}

}  // namespace

std::optional<AccessibleElementInfo> accessible_element_at(const platform::Accessibility& accessibility, std::int32_t x,
                                                           std::int32_t y) {
    const std::optional<platform::AccessibleElement> element = accessibility.element_at(x, y);
    if (!element) {
        return std::nullopt;
    }
    // From here an element exists, but its bounds, name and kind can each still be missing
    // independently.
    AccessibleElementInfo info;
    info.bounds = bounds_of(element->extents);
    info.name = name_of(element->name);
    if (element->kind) {
        info.control_type = std::string(control_type_word(*element->kind));
    }
    info.is_password = element->is_password;
    return info;
}

PendingAccessibleElement start_accessible_element_lookup(std::shared_ptr<const platform::Accessibility> accessibility,
                                                         std::int32_t x, std::int32_t y) {
    // The job owns a share of the service and copies of the coordinates, so it does not depend on
    // the caller's variables.
    return PendingAccessibleElement::start(
        [accessibility = std::move(accessibility), x, y] { return accessible_element_at(*accessibility, x, y); });
}

std::optional<AccessibleElementInfo> accessible_element_at_with_timeout(
    std::shared_ptr<const platform::Accessibility> accessibility, std::int32_t x, std::int32_t y,
    std::uint64_t timeout_ms) {
    // take wraps the lookup's own optional in another. value_or folds the two, so no result in
    // time and no element at the point look alike.
    return start_accessible_element_lookup(std::move(accessibility), x, y).take(timeout_ms).value_or(std::nullopt);
}

PendingFocus start_focused_control_lookup(std::shared_ptr<const platform::Accessibility> accessibility) {
    return PendingFocus::start(
        [accessibility = std::move(accessibility)] { return focused_control_of(accessibility->focused_element()); });
}

FocusedControl take_focused_control(PendingFocus& pending, std::uint64_t timeout_ms) {
    // The same fallback as for no focused element, so the caller gets a usable control in either
    // case.
    return pending.take(timeout_ms).value_or(focused_control_of(std::nullopt));
}

FocusedControl lookup_focused_control_with_timeout(std::shared_ptr<const platform::Accessibility> accessibility,
                                                   std::uint64_t timeout_ms) {
    auto pending = start_focused_control_lookup(std::move(accessibility));
    return take_focused_control(pending, timeout_ms);
}

}  // namespace zv::capture
