#pragma once
// What was read of one window's accessible elements around a place on the screen, and the control
// that a click at a point there works, found without asking the application again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/accessibility.hpp"

namespace zv::platform {

// How an element takes part in a click.
enum class ElementPart {
    control,  // a control that a click works as a whole (a button, a menu item, a tab)
    piece,    // shows something or holds others: a label, a picture, a box (part of a control or not)
    other,
};

struct TreeElement {
    std::string bus_name;  // the application's name on the bus and the element's path there
    std::string path;
    std::optional<ScreenExtents> extents;  // on the screen; none for an element without a place (a stack's page)
    bool shown = false;
    std::optional<ControlKind> kind;  // none where the role could not be read
    ElementPart part = ElementPart::other;
    bool is_password = false;
    bool holds_value = false;  // its text is what the user entered or chose (an entry, a spin button)
    // A notebook's page tab, whose rectangle is only its header: the content of its page lies under
    // it, beside that rectangle.
    bool holds_page = false;
    std::optional<std::string> name;   // as the toolkit reports it
    std::optional<std::string> text;   // the text it shows
    std::optional<std::string> label;  // the name of the element that labels it
    std::optional<std::string> placeholder;  // the hint an entry shows while it is empty
    std::size_t parent = 0;
    std::vector<std::size_t> children;
    bool children_read = false;
};

// Elements read from a window down, [0] the window; each child's index greater than its parent's.
struct ElementTree {
    std::vector<TreeElement> elements;
    // Where every element was read down to the deepest one: a point outside needs the application
    // asked again.
    ScreenExtents area;
    // Whether [0] is an element a click can work: a window is (its background), the place of an
    // open menu that stands for the popup is not.
    bool root_clickable = true;
};

// Whether the toolkit draws an element at a point inside the rectangle it reports for it.
struct DrawnAt {
    std::size_t element = 0;
    bool drawn = false;
};

// A toolkit may keep a stack's hidden pages visible, with the rectangles they had when last shown
// (GTK 4): they lie over the page shown, and only the toolkit's drawing tells which page it shows.
// Of siblings that overlap one another and were asked, once the toolkit draws one, those it does
// not draw are hidden, with their children. Where it draws none of them (a toolkit that cannot
// tell), all stay as they were, as where it draws several (an overlay over what it covers).
void hide_undrawn_overlaps(ElementTree& tree, std::span<const DrawnAt> asked);

// The control a click at (x, y) works in the tree: the deepest shown element whose rectangle holds
// the point, the last drawn among siblings (elements without a place and page tabs, whose pages lie
// beside their header, are looked through), or the control that element is a label, picture or box
// of (a page's content is never its tab's). None where the point lies outside the area
// read, or on no element below a root that is not clickable (an open menu's items still being
// placed).
struct ControlAt {
    std::size_t control = 0;
    std::size_t deepest = 0;  // the element found at the point: the control or a piece of it
    bool complete = true;     // false where the tree stops above the deepest element at the point
};
std::optional<ControlAt> control_at(const ElementTree& tree, std::int32_t x, std::int32_t y);

// What a click on the control tells: its kind, rectangle and the name a person knows it by, the
// first that is a name of its own name, the text it shows (not a value entered), the name of what
// labels it, the hint it shows while empty, and the text of the piece of it that was clicked; each
// read as the control shows it where the toolkit reported it with a mnemonic's underscore or joined
// to that text.
AccessibleElement describe_control(const ElementTree& tree, const ControlAt& found);

// Whether the rectangle holds the point.
bool holds(const ScreenExtents& extents, std::int32_t x, std::int32_t y);

// The part of the screen that both rectangles cover; none where they do not meet.
std::optional<ScreenExtents> common_part(const ScreenExtents& a, const ScreenExtents& b);

}  // namespace zv::platform
