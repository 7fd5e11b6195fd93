/*
 * Pins the JSON text written for the settings, the independence of a cloned record, and the rule
 * that decides whether events from excluded apps are dropped. Key names, their order and the start
 * values are compared as exact text, so changing any of them fails here.
 */
#include "model/settings.hpp"

#include <gtest/gtest.h>

namespace zv::model {
namespace {

TEST(AppSettings, DefaultRecordWritesStartValuesInOrder) {
    EXPECT_EQ(write_app_settings(default_app_settings()),
              R"({"uiLanguage":"ja-JP","guideLanguage":"ja-JP","hotkeyToggleRecord":"Ctrl+Alt+R",)"
              R"("hotkeyPauseResume":"Ctrl+Alt+P","hotkeySingleShot":"Ctrl+Alt+S",)"
              R"("captureAfterAction":false,"autoHighlightUia":true,"captureShortTextInput":false,)"
              R"("excludedApps":["1Password.exe","Bitwarden.exe","KeePass.exe"],"excludedAppMode":"blackout",)"
              R"("blurAllInputs":false,"requirePrivacyCheckBeforeExport":true,)"
              R"("hideDesktopIconsWhileRecording":false})");
}

TEST(AppSettings, WritesChangedValuesAndEmptyList) {
    AppSettings s;
    s.ui_language = "en-US";
    s.excluded_apps.clear();
    s.excluded_app_mode = "skip";
    s.capture_short_text_input = true;
    s.hide_desktop_icons_while_recording = true;
    // The quotes in this hotkey must come out escaped, or the written text would no longer be
    // valid JSON.
    s.hotkey_single_shot = "Ctrl+\"S\"";
    const std::string text = write_app_settings(s);
    // The opening brace here and the closing one in the last check tie those fragments to the two
    // ends of the object.
    EXPECT_NE(text.find(R"({"uiLanguage":"en-US",)"), std::string::npos);
    EXPECT_NE(text.find(R"("hotkeySingleShot":"Ctrl+\"S\"",)"), std::string::npos);
    EXPECT_NE(text.find(R"("captureShortTextInput":true,"excludedApps":[],"excludedAppMode":"skip",)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("hideDesktopIconsWhileRecording":true})"), std::string::npos);
}

TEST(AppSettings, CloneIsIndependent) {
    const AppSettings current = default_app_settings();
    AppSettings copy = clone_app_settings(current);
    EXPECT_EQ(copy, current);
    // Changing the list as well as a string would reveal a copy that shared its list with the
    // source.
    copy.excluded_apps.push_back("Other.exe");
    copy.guide_language = "fr-FR";
    EXPECT_EQ(current, default_app_settings());
}

TEST(AppSettings, ExcludedAppModeOnlySkipDropsEvents) {
    AppSettings s;
    EXPECT_FALSE(skips_excluded_app_events(s));
    s.excluded_app_mode = "skip";
    EXPECT_TRUE(skips_excluded_app_events(s));
    // The comparison is case-sensitive, so "Skip" keeps events just as the default "blackout"
    // does.
    s.excluded_app_mode = "Skip";
    EXPECT_FALSE(skips_excluded_app_events(s));
}

}  // namespace
}  // namespace zv::model
