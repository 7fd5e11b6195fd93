#pragma once
// The monitors of the desktop as displays "display-1", "display-2", ...

#include <vector>

#include "model/guide.hpp"
#include "platform/screen_source.hpp"

namespace zv::capture {

// Never empty: without a monitor, one primary 1920 x 1080 display at the origin. Ids are dense in
// enumeration order, skipping monitors that could not be read; every display carries the
// system-wide scale (dots per inch / 96).
std::vector<model::DisplayInfo> list_displays(const platform::ScreenSource& screen);

}  // namespace zv::capture
