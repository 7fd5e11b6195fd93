#pragma once
// Reading a window's accessible elements from the bus into an element tree: those within an area of
// the screen, or the items of an open menu.

#include <cstdint>
#include <optional>

#include "platform/linux/atspi_bus.hpp"
#include "platform/linux/element_tree.hpp"

namespace zv::platform::atspi {

// Where a window's elements lie on the screen: the coordinate type to ask in, what to add to the
// answers to make them screen positions, and the state that tells a shown element (GTK 4 marks the
// widgets inside a window visible, not showing).
struct Placement {
    std::uint32_t coordinates = 0;  // screen
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint32_t shown_state = 0;
};

// The elements of `window` (whose rectangle on the screen is `window_extents`) that lie within
// `area`, down to the deepest, each level asked in one round trip to the application for all the
// elements on it. A container of very many children (a long list) is asked for its child at
// (x, y) alone; the tree then covers only that point.
ElementTree read_elements(GDBusConnection* bus, const ObjectRef& window, const ScreenExtents& window_extents,
                          const Placement& placement, const ScreenExtents& area, std::int32_t x, std::int32_t y);

// The items of the open menu that `popup` (its rectangle on the screen) shows, read from `window`,
// the window the menu belongs to, where the toolkit keeps them: under their menu, placed where the
// popup shows them. Empty where the toolkit cannot search its elements.
ElementTree read_menu_items(GDBusConnection* bus, const ObjectRef& window, const ScreenExtents& popup);

// A popover of a toolkit that keeps it under the control it belongs to (GTK 4), with where its
// elements lie: the toolkit reports them by the control's place in the window, yet draws them in a
// popup window of their own.
struct Popover {
    ObjectRef object;
    Placement placement;
};

// The shown popover in the tree of `window` that `popup` (its rectangle on the screen) shows: the
// element nearest the window that sticks out of the control it belongs to, lies at that control's
// place or a little inside the popup, and is the popup's size or a little smaller. None where the
// tree holds no such element.
std::optional<Popover> find_popover(GDBusConnection* bus, const ObjectRef& window, const ScreenExtents& popup);

// The kind, name, rectangle on the screen and password flag of one element.
AccessibleElement read_element(GDBusConnection* bus, const ObjectRef& element);

}  // namespace zv::platform::atspi
