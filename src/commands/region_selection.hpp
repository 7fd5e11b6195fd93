#pragma once
// select_region_interactive: the one command that runs as a task beside the event loop. The main
// window steps aside while the selector, which blocks until the user has chosen, runs on a
// blocking thread.

#include <functional>
#include <optional>
#include <string>

#include "model/geometry.hpp"
#include "platform/shell.hpp"
#include "util/result.hpp"

namespace zv::commands {

// The chosen rectangle in desktop pixels, none when the user cancelled, or the selector's message.
using RegionSelection = Result<std::optional<model::Rect>, std::string>;
using RegionSelector = std::function<RegionSelection()>;

RegionSelection select_region_interactive(platform::AppHandle& app, const RegionSelector& selector);

// The selector of this build.
RegionSelection run_region_selector();

}  // namespace zv::commands
