#pragma once
// The recording machine as a new guide describes it.

#include <cstdint>
#include <vector>

#include "model/guide.hpp"
#include "platform/displays.hpp"

namespace zv::commands {

inline constexpr std::uint32_t kFallbackDisplayWidth = 1920;
inline constexpr std::uint32_t kFallbackDisplayHeight = 1080;

// The monitors as "display-1", "display-2", ... in enumeration order; never empty: without a
// monitor, one primary display of 1920 by 1080 at the origin.
std::vector<model::DisplayInfo> list_displays(const platform::Displays& displays);

// Fixed system texts and numbers, with the displays of this moment.
model::SystemContext current_system_context(const platform::Displays& displays);

}  // namespace zv::commands
