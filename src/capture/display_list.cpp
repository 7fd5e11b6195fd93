/*
 * Turns the platform's monitor areas into numbered displays and supplies a default one when no
 * monitor could be read. The scale is read once and given to every display.
 */
#include "capture/display_list.hpp"

#include <algorithm>
#include <string>

#include "capture/screen_capture_texts.hpp"
#include "image/image_texts.hpp"

namespace zv::capture {
namespace {

double system_scale(const platform::ScreenSource& screen) {
    const std::optional<int> dpi = screen.horizontal_dpi();
    // A missing, zero or negative value counts as scale 1; 144 dpi gives 144 / 96 = 1.5.
    return dpi && *dpi >= 1 ? *dpi / kBaseDpi : 1.0;
}

// Edge differences in 64 bits: a monitor spanning the whole 32-bit range must not wrap.
std::uint32_t side(std::int32_t from, std::int32_t to) {
    // Equal or reversed edges give 1, never 0. The widest span, -2147483648 to 2147483647, is
    // 4294967295 and still fits the result.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{to} - from, 1));
}

}  // namespace

std::vector<model::DisplayInfo> list_displays(const platform::ScreenSource& screen) {
    const double scale = system_scale(screen);
    std::vector<model::DisplayInfo> displays;
    for (const std::optional<platform::MonitorArea>& monitor : screen.monitors()) {
        if (!monitor) continue;
        const platform::ScreenArea& a = monitor->area;
        // Numbered by the displays kept so far: if the second of three monitors is unreadable, the
        // third becomes display-2.
        displays.push_back(model::DisplayInfo{std::string(kDisplayIdPrefix) + std::to_string(displays.size() + 1),
                                              a.left, a.top, side(a.left, a.right), side(a.top, a.bottom), scale,
                                              monitor->primary});
    }
    if (displays.empty()) {
        displays.push_back(model::DisplayInfo{std::string(image::kFirstDisplayId), 0, 0, kFallbackDisplayWidth,
                                              kFallbackDisplayHeight, scale, true});
    }
    return displays;
}

}  // namespace zv::capture
