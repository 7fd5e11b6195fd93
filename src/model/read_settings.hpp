#pragma once
// Reader of the `settings` argument of update_settings. The result replaces the settings whole:
// the two defaulted switches read as false when absent, whatever the settings in force say.

#include "json/record_reader.hpp"
#include "model/settings.hpp"

namespace zv::json {

template <>
struct RecordFields<model::AppSettings> {
    using T = model::AppSettings;
    static constexpr std::string_view expecting = "struct AppSettings";
    static constexpr auto fields = std::make_tuple(
        field("uiLanguage", &T::ui_language), field("guideLanguage", &T::guide_language),
        field("hotkeyToggleRecord", &T::hotkey_toggle_record), field("hotkeyPauseResume", &T::hotkey_pause_resume),
        field("hotkeySingleShot", &T::hotkey_single_shot), field("captureAfterAction", &T::capture_after_action),
        field("autoHighlightUia", &T::auto_highlight_uia),
        defaulted("captureShortTextInput", &T::capture_short_text_input), field("excludedApps", &T::excluded_apps),
        field("excludedAppMode", &T::excluded_app_mode), field("blurAllInputs", &T::blur_all_inputs),
        field("requirePrivacyCheckBeforeExport", &T::require_privacy_check_before_export),
        defaulted("hideDesktopIconsWhileRecording", &T::hide_desktop_icons_while_recording));
};

}  // namespace zv::json

namespace zv::model {

Result<AppSettings, json::ReadError> read_app_settings(const json::Value& argument);

}  // namespace zv::model
