#pragma once

#include "platform/accessibility.hpp"

namespace zv::platform {

// AT-SPI 2, spoken directly over D-Bus with GIO on a private connection to the accessibility bus.
// libatspi is not used: it shares one connection with the GTK accessibility bridge of this
// process and would run the bridge's handlers on the lookup threads. The bus is found and joined
// on the first call that needs it; while none answers, every call gives nothing and the next call
// tries again.
class LinuxAccessibility final : public Accessibility {
public:
    std::optional<AccessibleElement> element_at(std::int32_t x, std::int32_t y) const override;
    std::optional<AccessibleElement> focused_element() const override;
};

}  // namespace zv::platform
