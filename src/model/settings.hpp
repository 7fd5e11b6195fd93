#pragma once
// The user's settings. Held in memory for the session only; every start begins with the defaults
// below, and `update_settings` replaces the record whole.

#include <string>
#include <string_view>
#include <vector>

#include "json/writer.hpp"

namespace zv::model {

// Values of `excludedAppMode`: "skip" drops the event; anything else records a placeholder picture.
inline constexpr std::string_view kExcludedAppModeSkip = "skip";
inline constexpr std::string_view kExcludedAppModeBlackout = "blackout";

// Member initialisers are the start values. A reader must still turn an absent
// `captureShortTextInput` or `hideDesktopIconsWhileRecording` into false on its own.
struct AppSettings {
    std::string ui_language = "ja-JP";
    std::string guide_language = "ja-JP";
    std::string hotkey_toggle_record = "Ctrl+Alt+R";
    std::string hotkey_pause_resume = "Ctrl+Alt+P";
    std::string hotkey_single_shot = "Ctrl+Alt+S";
    bool capture_after_action = false;
    bool auto_highlight_uia = true;
    bool capture_short_text_input = false;
    std::vector<std::string> excluded_apps = {"1Password.exe", "Bitwarden.exe", "KeePass.exe"};
    std::string excluded_app_mode = std::string(kExcludedAppModeBlackout);
    bool blur_all_inputs = false;
    bool require_privacy_check_before_export = true;
    bool hide_desktop_icons_while_recording = false;
    bool operator==(const AppSettings&) const = default;
};

AppSettings default_app_settings();
// A deep copy: the copy shares no string or list with the original.
AppSettings clone_app_settings(const AppSettings& settings);
bool skips_excluded_app_events(const AppSettings& settings);

void write_json(json::Writer& w, const AppSettings& s);
// The compact result text of `get_settings` and `update_settings`.
std::string write_app_settings(const AppSettings& settings);

}  // namespace zv::model
