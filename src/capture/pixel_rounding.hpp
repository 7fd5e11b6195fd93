#pragma once
// Desktop coordinates given as floating-point numbers, turned into whole pixels.

#include <cmath>
#include <cstdint>
#include <limits>

namespace zv::capture {

// Half away from zero, then saturated to 32 bits; NaN is 0.
inline std::int32_t round_to_int32(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

}  // namespace zv::capture
