#pragma once

#include "platform/accessibility.hpp"

namespace zv::platform {

// AT-SPI 2 through libatspi. The accessibility bus is found and joined on the first call that
// needs it; while no bus answers, every call gives nothing and the next call tries again.
// libatspi keeps one connection per process and is not thread-safe, so calls from all instances
// take turns.
class LinuxAccessibility final : public Accessibility {
public:
    std::optional<AccessibleElement> element_at(std::int32_t x, std::int32_t y) const override;
    std::optional<AccessibleElement> focused_element() const override;
};

}  // namespace zv::platform
