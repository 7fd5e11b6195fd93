// zentrovale-web-test-host: the application's start-up, state, commands and embedded front end,
// served over HTTP on the loopback address to a browser that tests drive (see web_shell.hpp).
// It runs on the real vault, policy files, data protection and video decoding, found through the
// environment as the application finds them, and on stand-ins for the desktop: a 800 x 600
// display whose content the wheel scrolls, one editor window in the foreground with its text field
// focused, input hooks fed by the test controls, scripted text recognition and a settable clock.
// It ends at the end of its standard input or on SIGTERM/SIGINT.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <vector>

#include "app/embedded_front_end.hpp"
#include "app/start.hpp"
#include "platform/clipboard.hpp"
#include "platform/linux/data_protection.hpp"
#include "platform/linux/environment.hpp"
#include "platform/linux/ffmpeg_media.hpp"
#include "platform/linux/registry.hpp"
#include "support/fake_accessibility.hpp"
#include "support/fake_capture_devices.hpp"
#include "support/fake_desktop_windows.hpp"
#include "support/fake_screen.hpp"
#include "web_host/host_controls.hpp"
#include "web_host/stand_in_screen.hpp"
#include "web_host/web_shell.hpp"

namespace {

int signal_pipe[2] = {-1, -1};

void on_stop_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signal_pipe[1], &byte, 1);
}

constexpr std::uint64_t kWindowHandle = 0x400001;
constexpr std::uint32_t kProcessId = 4242;

void set_up_desktop(zv::test::FakeScreen& screen, zv::test::FakeDesktopWindows& windows) {
    screen.dpi = 96;
    screen.monitor_list = {zv::platform::MonitorArea{{0, 0, 800, 600}, true}};
    screen.windows[kWindowHandle] = {100, 100, 700, 500};
    const zv::platform::DesktopWindow editor{kWindowHandle, true, "Test Editor",
                                             zv::platform::WindowRect{100, 100, 600, 400}, kProcessId};
    windows.windows = {editor};
    windows.foreground = editor;
    windows.process_paths[kProcessId] = "/usr/bin/test-editor";
}

// Typing goes into the editor's text field, so typed text can be recorded when the settings ask for it.
std::shared_ptr<zv::test::FakeAccessibility> editor_focus() {
    auto accessibility = std::make_shared<zv::test::FakeAccessibility>();
    accessibility->focused =
        zv::platform::AccessibleElement{std::nullopt, zv::platform::ControlKind::edit, std::nullopt, false};
    return accessibility;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zv;
    if (pipe2(signal_pipe, O_CLOEXEC) != 0) return app::kStartFailureStatus;
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGINT, on_stop_signal);

    platform::LinuxEnvironment environment;
    platform::FileRegistry registry(platform::registry_files_from_environment(environment));
    platform::LinuxDataProtection data_protection(platform::user_key_file(environment));
    webhost::ScriptedPrograms programs;
    webhost::SettableClock clock;
    test::FakeScreen desktop;
    test::FakeInputSource input;
    test::FakeDesktopWindows windows;
    set_up_desktop(desktop, windows);
    webhost::StandInScreen screen(desktop);
    platform::MemoryClipboard clipboard;
    platform::FfmpegMedia media;
    webhost::ScriptedOcr ocr;
    test::FakeWheelInput wheel;
    wheel.on_turn = [&screen](unsigned notches) { screen.scroll_down(notches); };
    test::FakePreviewBorder border;
    test::FakeRegionOverlay overlay;

    webhost::WebTestShell shell(webhost::HostControls(input, ocr, clock, clipboard, programs, screen), std::cout,
                                STDIN_FILENO, signal_pipe[0]);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return app::run(shell,
                    commands::PlatformServices{registry, environment, data_protection, programs, clock, screen, input,
                                               windows, editor_focus(), clipboard, media, ocr, wheel, border, overlay},
                    app::embedded_front_end(), arguments, std::cerr);
}
