#pragma once

#include <memory>

#include "platform/accessibility.hpp"
#include "platform/linux/x11_desktop_windows.hpp"

namespace zv::platform {

// AT-SPI 2, spoken directly over D-Bus with GIO on a private connection to the accessibility bus.
// libatspi is not used: it shares one connection with the GTK accessibility bridge of this
// process and would run the bridge's handlers on the lookup threads. The bus is found and joined
// on the first call that needs it; while none answers, every call gives nothing and the next call
// tries again. While a recording runs, the elements where the pointer rests are read before it
// clicks there (see `prepare`); those readings belong to the recording and end with it.
class LinuxAccessibility final : public Accessibility {
public:
    LinuxAccessibility();

    // The element in the window that a click at the point goes to (the topmost at the point by the
    // X server's stacking order, a menu included), never in a window beneath it. That window's
    // application is found on the bus by its process and the window among its windows by place and
    // size, those of the X window or of the window manager's frame around it; for toolkits that
    // report positions within the window (GTK 4), the point and the element's rectangle are turned
    // from and to screen positions by where the X window lies. A click on the frame itself finds
    // nothing. A click in a menu that the toolkit keeps under the window it belongs to (GTK 3's
    // menus of a menu bar) finds the item there that the menu shows at the point.
    //
    // The deepest element at the point is found by the elements' rectangles, the last drawn among
    // siblings; a container of very many children is asked for its child at the point. Where a
    // reading made while the pointer rested there still holds, no application is asked at all.
    std::optional<AccessibleElement> element_at(std::int32_t x, std::int32_t y) const override;
    std::optional<AccessibleElement> focused_element() const override;
    // Reads ahead while the result lives: see `ReadAhead`.
    std::shared_ptr<void> prepare(std::chrono::milliseconds lookup_budget) const override;

    struct Readings;  // those of the recording under way, shared with what `prepare` returned

private:
    X11DesktopWindows windows_;
    std::shared_ptr<Readings> readings_;
};

}  // namespace zv::platform
