#pragma once
// select_region_interactive: the one command that runs as a task beside the event loop. The main
// window steps aside while the selector, which blocks until the user has chosen, runs on a
// blocking thread.

#include <functional>

#include "capture/preview_border.hpp"
#include "capture/region_selector.hpp"
#include "commands/app_state.hpp"
#include "platform/shell.hpp"

namespace zv::commands {

using capture::RegionSelection;
using RegionSelector = std::function<RegionSelection()>;

// Hides the preview border and the main window, runs `selector` on a blocking thread and brings
// the main window back.
RegionSelection select_region_interactive(platform::AppHandle& app, platform::PreviewBorder& border,
                                          const RegionSelector& selector);

// The selector over this process's screen, border and overlay.
RegionSelection run_region_selector(PlatformServices& platform);

}  // namespace zv::commands
