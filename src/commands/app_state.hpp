#pragma once
// The application state: built once at start, registered as the shell's only managed state and
// lent to every command body. Each mutable field has a lock of its own; a body never holds two.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "commands/locked.hpp"
#include "exporter/privacy_token.hpp"
#include "model/settings.hpp"
#include "platform/accessibility.hpp"
#include "platform/clipboard.hpp"
#include "platform/clock.hpp"
#include "platform/data_protection.hpp"
#include "platform/desktop_windows.hpp"
#include "platform/environment.hpp"
#include "platform/input_hooks.hpp"
#include "platform/media_source.hpp"
#include "platform/ocr_engine.hpp"
#include "platform/preview_border.hpp"
#include "platform/process.hpp"
#include "platform/region_overlay.hpp"
#include "platform/registry.hpp"
#include "platform/screen_source.hpp"
#include "platform/wheel_input.hpp"
#include "privacy/recognition_memory.hpp"
#include "storage/open_vault.hpp"

namespace zv::commands {

class RecordingSession;

// The platform services of this process; they outlive the state.
struct PlatformServices {
    platform::Registry& registry;
    const platform::Environment& environment;
    platform::DataProtection& data_protection;
    platform::ProcessRunner& processes;
    const platform::Clock& clock;
    const platform::ScreenSource& screen;
    platform::InputSource& input;
    platform::DesktopWindows& windows;
    // Shared: a control lookup that outlives its caller's wait still uses it.
    std::shared_ptr<const platform::Accessibility> accessibility;
    platform::Clipboard& clipboard;
    const platform::MediaFramework& media;
    // Safe to use from any thread: the recorder reads labels on its worker.
    platform::OcrEngine& ocr;
    platform::WheelInput& wheel;
    platform::PreviewBorder& preview_border;
    platform::RegionOverlay& region_overlay;
    // Why this session cannot be recorded or captured; none where the screen and the input can be
    // had. The commands that need them answer this at once and start nothing.
    std::optional<std::string> screen_refusal{};
};

using exporter::PrivacyTokenEntry;

// Shared with the recording worker, which keeps its own reference.
using VaultHandle = std::shared_ptr<Locked<std::optional<storage::OpenVault>>>;

struct AppState {
    AppState(PlatformServices services, std::string vault_path, bool is_portable,
             std::optional<storage::OpenVault> vault, std::optional<std::string> pending_deep_link);

    PlatformServices platform;
    const std::string vault_path;  // lossy text of the folder; fixed, read without a lock
    const bool is_portable;        // fixed, read without a lock
    const VaultHandle vault_handle;
    Locked<std::optional<std::string>> pending_deep_link;
    Locked<std::shared_ptr<RecordingSession>> active_recording;  // empty while idle
    Locked<std::unordered_map<std::string, PrivacyTokenEntry>> privacy_tokens;
    Locked<model::AppSettings> current_settings;
    // What the privacy scan found on each picture read so far; locks itself, for a moment at a time.
    privacy::RecognitionMemory recognised_pictures;
};

// Reads the policy, resolves and opens the vault, takes the pending deep link from `arguments`
// (the command line after the program path) and starts from the default settings. Never fails:
// what cannot be had is left at its default or absent. The policy is not kept.
std::shared_ptr<AppState> build_app_state(PlatformServices services, std::span<const std::string> arguments);

}  // namespace zv::commands
