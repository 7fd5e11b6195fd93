#pragma once
// The recording machine as a new guide describes it.

#include "model/guide.hpp"
#include "platform/screen_source.hpp"

namespace zv::commands {

// Fixed system texts and numbers, with the displays of this moment.
model::SystemContext current_system_context(const platform::ScreenSource& screen);

}  // namespace zv::commands
