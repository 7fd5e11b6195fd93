#include "model/settings.hpp"

#include "model/compact_text.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

AppSettings default_app_settings() { return AppSettings{}; }

AppSettings clone_app_settings(const AppSettings& settings) { return settings; }

bool skips_excluded_app_events(const AppSettings& settings) {
    return settings.excluded_app_mode == kExcludedAppModeSkip;
}

void write_json(json::Writer& w, const AppSettings& s) {
    w.begin_object();
    w.key("uiLanguage");
    w.string(s.ui_language);
    w.key("guideLanguage");
    w.string(s.guide_language);
    w.key("hotkeyToggleRecord");
    w.string(s.hotkey_toggle_record);
    w.key("hotkeyPauseResume");
    w.string(s.hotkey_pause_resume);
    w.key("hotkeySingleShot");
    w.string(s.hotkey_single_shot);
    w.key("captureAfterAction");
    w.boolean(s.capture_after_action);
    w.key("autoHighlightUia");
    w.boolean(s.auto_highlight_uia);
    w.key("captureShortTextInput");
    w.boolean(s.capture_short_text_input);
    w.key("excludedApps");
    write_json(w, s.excluded_apps);
    w.key("excludedAppMode");
    w.string(s.excluded_app_mode);
    w.key("blurAllInputs");
    w.boolean(s.blur_all_inputs);
    w.key("requirePrivacyCheckBeforeExport");
    w.boolean(s.require_privacy_check_before_export);
    w.key("hideDesktopIconsWhileRecording");
    w.boolean(s.hide_desktop_icons_while_recording);
    w.end_object();
}

std::string write_app_settings(const AppSettings& settings) { return write_compact(settings); }

}  // namespace zv::model
