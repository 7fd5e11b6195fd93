/*
 * Creates the Linux platform services as locals, bundles them for run and returns its exit status.
 * They live until run has returned, so its last step, ending a recording, can still use them. The
 * shell and the clipboard come from the caller, which lets one wiring serve different front ends.
 */
#include "app/linux_main.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/embedded_front_end.hpp"
#include "app/start.hpp"
#include "platform/linux/accessibility.hpp"
#include "platform/linux/clock.hpp"
#include "platform/linux/data_protection.hpp"
#include "platform/linux/desktop_session.hpp"
#include "platform/linux/environment.hpp"
#include "platform/linux/on_demand_media.hpp"
#include "platform/linux/on_demand_ocr.hpp"
#include "platform/linux/process.hpp"
#include "platform/linux/registry.hpp"
#include "platform/linux/x11_desktop_windows.hpp"
#include "platform/linux/x11_input_hooks.hpp"
#include "platform/linux/x11_preview_border.hpp"
#include "platform/linux/x11_region_overlay.hpp"
#include "platform/linux/x11_screen_source.hpp"
#include "platform/linux/x11_wheel_input.hpp"

namespace zv::app {

int run_on_linux(platform::Shell& shell, platform::Clipboard& clipboard, int argc, char** argv) {
    platform::LinuxEnvironment environment;
    // The registry files and the key file are both located through the environment, so it has to
    // exist first.
    platform::FileRegistry registry(platform::registry_files_from_environment(environment));
    platform::LinuxDataProtection data_protection(platform::user_key_file(environment));
    platform::LinuxProcessRunner processes;
    platform::SystemClock clock;
    platform::X11PreviewBorder preview_border;
    // Keeps to declaration order: the border whose address is passed here is created before the
    // screen source and destroyed after it.
    platform::X11ScreenSource screen(&preview_border);  // captures leave the border out
    platform::X11InputSource input;
    platform::X11DesktopWindows windows;
    platform::OnDemandMedia media;  // their libraries are loaded on first use, not before the first paint
    platform::OnDemandOcr ocr(environment);
    platform::X11WheelInput wheel;
    platform::X11RegionOverlay region_overlay;

    // Skips the program path. With argc 3 this holds argv[1] and argv[2]; with argc 0 the range is
    // empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Accessibility goes in as a shared pointer, unlike the locals beside it, because control
    // lookups capture their own reference to it.
    return run(
        shell,
        commands::PlatformServices{registry, environment, data_protection, processes, clock, screen, input, windows,
                                   std::make_shared<platform::LinuxAccessibility>(), clipboard, media, ocr, wheel,
                                   preview_border, region_overlay, platform::screen_refusal(environment)},
        embedded_front_end(), arguments, std::cerr);
}

}  // namespace zv::app
