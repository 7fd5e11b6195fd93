#pragma once
// The accessibility tree of the desktop: which control lies at a screen point and which control
// has the keyboard focus, as the recorder describes and masks what the user works with.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zv::platform {

// The kinds of control the recorder tells apart; every other kind is `other`.
enum class ControlKind {
    button,
    check_box,
    combo_box,
    edit,
    hyperlink,
    list_item,
    menu_item,
    tab_item,
    text,
    document,
    other,
};

// An element's rectangle in screen pixels as the provider reports it: width and height may be zero
// or negative.
struct ScreenExtents {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ScreenExtents&) const = default;
};

// What could be read of one element. Each read may fail on its own; a failed read leaves its
// field empty (a failed kind also clears `is_password`).
struct AccessibleElement {
    std::optional<std::string> name;  // as the provider gives it, blank or padded included
    std::optional<ControlKind> kind;
    std::optional<ScreenExtents> extents;
    bool is_password = false;
    bool operator==(const AccessibleElement&) const = default;
};

// Safe to call from any thread, also from several at once. A call may block for as long as the
// application that owns the element takes to answer.
class Accessibility {
public:
    virtual ~Accessibility() = default;
    // The deepest element at screen point (x, y); nothing when no element is there or no
    // accessibility service answers.
    virtual std::optional<AccessibleElement> element_at(std::int32_t x, std::int32_t y) const = 0;
    // The element that has the keyboard focus; nothing when that cannot be read.
    virtual std::optional<AccessibleElement> focused_element() const = 0;
    // Starts, in the background, what the lookups of a recording's clicks would otherwise do after
    // each click (joining the service, reading the elements where the pointer rests), so that a
    // click is answered soon however busy its application is; returns at once. A lookup that finds
    // such a reading of its window under way waits for it at most `lookup_budget`. The work, and
    // all it read, ends when the returned object is let go, which never waits for an application.
    [[nodiscard]] virtual std::shared_ptr<void> prepare(std::chrono::milliseconds /*lookup_budget*/) const {
        return nullptr;
    }
};

}  // namespace zv::platform
