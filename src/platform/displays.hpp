#pragma once
// The monitors of the desktop, as the capture and the system context of a new guide see them.

#include <cstdint>
#include <vector>

namespace zv::platform {

struct Monitor {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double scale = 1.0;  // horizontal logical dots per inch / 96
    bool primary = false;
    bool operator==(const Monitor&) const = default;
};

class Displays {
public:
    virtual ~Displays() = default;
    // The monitors in enumeration order; empty when none can be found.
    virtual std::vector<Monitor> monitors() const = 0;
};

}  // namespace zv::platform
