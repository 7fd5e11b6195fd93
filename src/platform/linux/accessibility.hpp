#pragma once

#include "platform/accessibility.hpp"
#include "platform/linux/x11_desktop_windows.hpp"

namespace zv::platform {

// AT-SPI 2, spoken directly over D-Bus with GIO on a private connection to the accessibility bus.
// libatspi is not used: it shares one connection with the GTK accessibility bridge of this
// process and would run the bridge's handlers on the lookup threads. The bus is found and joined
// on the first call that needs it; while none answers, every call gives nothing and the next call
// tries again.
class LinuxAccessibility final : public Accessibility {
public:
    // The element in the window that a click at the point goes to (the topmost at the point by the
    // X server's stacking order, a menu included), never in a window beneath it. That window's
    // application is found on the bus by its process and the window among its windows by place and
    // size, those of the X window or of the window manager's frame around it; for toolkits that
    // report positions within the window (GTK 4), the point and the element's rectangle are turned
    // from and to screen positions by where the X window lies. A click on the frame itself finds
    // nothing.
    std::optional<AccessibleElement> element_at(std::int32_t x, std::int32_t y) const override;
    std::optional<AccessibleElement> focused_element() const override;
    void prepare() const override;

private:
    X11DesktopWindows windows_;
};

}  // namespace zv::platform
