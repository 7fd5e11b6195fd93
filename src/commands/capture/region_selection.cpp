/*
 * Runs the region selector with the preview border and the main window out of the way. Both are
 * hidden first, the selector is then waited for on a blocking thread, and its outcome is examined
 * only after the window is back.
 */
#include "commands/capture/region_selection.hpp"

#include "commands/command_texts.hpp"
#include "platform/shell_texts.hpp"

namespace zv::commands {

RegionSelection select_region_interactive(platform::AppHandle& app, platform::PreviewBorder& border,
                                          const RegionSelector& selector) {
    capture::hide_capture_preview_border(border);
    const auto main_window = app.window(platform::text::kMainWindowLabel);
    if (main_window) main_window->hide();
    auto selection = platform::run_blocking<RegionSelection>(app, selector);
    // The window comes back on every path: a failed selection must not leave the application hidden.
    if (main_window) {
        main_window->show();
        main_window->set_focus();
    }
    // Only a failure of run_blocking() itself gets this prefix. A failure reported by the selector
    // is inside the value and is returned unchanged below.
    if (!selection) return unexpected(std::string(messages::kRegionSelectionFailed) + selection.error());
    return std::move(selection).value();
}

RegionSelection run_region_selector(PlatformServices& platform) {
    return capture::run_region_selector(platform.screen, platform.preview_border, platform.region_overlay);
}

}  // namespace zv::commands
