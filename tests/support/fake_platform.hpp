#pragma once
// Every fake platform service in one place, handed to the application as its platform services.

#include <memory>

#include "commands/app_state.hpp"
#include "platform/clipboard.hpp"
#include "support/fake_accessibility.hpp"
#include "support/fake_capture_devices.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_data_protection.hpp"
#include "support/fake_desktop_windows.hpp"
#include "support/fake_environment.hpp"
#include "support/fake_input_hooks.hpp"
#include "support/fake_media.hpp"
#include "support/fake_ocr_engine.hpp"
#include "support/fake_process.hpp"
#include "support/fake_registry.hpp"
#include "support/fake_screen.hpp"

namespace zv::test {

struct FakePlatform {
    commands::PlatformServices services() { return services(media, clipboard); }
    // The fakes around another media framework and clipboard, for a program that decodes real videos
    // and copies to the desktop.
    commands::PlatformServices services(const platform::MediaFramework& decoder, platform::Clipboard& copies) {
        return commands::PlatformServices{registry, environment, protection, processes,     clock,
                                          screen,   input,       windows,    accessibility, copies,
                                          decoder,  ocr,         wheel,      border,        overlay};
    }

    FakeRegistry registry;
    FakeEnvironment environment;
    FakeDataProtection protection;
    FakeProcessRunner processes;
    FakeClock clock;
    FakeScreen screen;
    FakeInputSource input;
    FakeDesktopWindows windows;
    std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
    platform::MemoryClipboard clipboard;
    FakeMedia media;
    FakeOcrEngine ocr;
    FakeWheelInput wheel;
    FakePreviewBorder border;
    FakeRegionOverlay overlay;
};

}  // namespace zv::test
