#include "commands/system_context.hpp"

#include <string>

namespace zv::commands {
namespace {

constexpr std::string_view kDisplayIdPrefix = "display-";

}  // namespace

std::vector<model::DisplayInfo> list_displays(const platform::Displays& displays) {
    std::vector<platform::Monitor> monitors = displays.monitors();
    if (monitors.empty()) {
        // Added before the rows are built, so the fallback takes the same path and becomes
        // display-1 at scale 1.0.
        monitors.push_back(platform::Monitor{0, 0, kFallbackDisplayWidth, kFallbackDisplayHeight, 1.0, true});
    }
    std::vector<model::DisplayInfo> rows;
    rows.reserve(monitors.size());
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const platform::Monitor& m = monitors[i];
        // Numbers start at 1: index 0 gives display-1, whether or not that monitor is primary.
        rows.push_back(model::DisplayInfo{std::string(kDisplayIdPrefix) + std::to_string(i + 1), m.x, m.y, m.width,
                                          m.height, m.scale, m.primary});
    }
    return rows;
}

model::SystemContext current_system_context(const platform::Displays& displays) {
    model::SystemContext context;
    context.displays = list_displays(displays);
    return context;
}

}  // namespace zv::commands
