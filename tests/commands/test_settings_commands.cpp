/*
 * Checks that settings can be written and read back unchanged, in which forms they are accepted,
 * and that they last only as long as one run. The tests compare the JSON text of the answers, so
 * key order matters as well as values.
 */
#include "model/compact_text.hpp"
#include "model/settings.hpp"
#include "vault_states.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

// Written in the order in which the settings are answered, because it is compared as text. The
// mode "anything" must come back as it is: the command does not check it against known modes.
constexpr std::string_view kChanged =
    R"({"uiLanguage":"en-US","guideLanguage":"","hotkeyToggleRecord":"F9","hotkeyPauseResume":"F10",)"
    R"("hotkeySingleShot":"F11","captureAfterAction":false,"autoHighlightUia":false,"captureShortTextInput":true,)"
    R"("excludedApps":[],"excludedAppMode":"anything","blurAllInputs":true,"requirePrivacyCheckBeforeExport":false,)"
    R"("hideDesktopIconsWhileRecording":true})";

TEST_F(CommandTest, SettingsRoundTripAndStartFromTheDefaultsEveryRun) {
    start();
    const Answer defaults = Answer::success(model::write_compact(model::default_app_settings()));
    EXPECT_EQ(call("get_settings"), defaults);
    EXPECT_EQ(call("update_settings", R"({"settings":)" + std::string(kChanged) + "}"),
              Answer::success(std::string(kChanged)));
    EXPECT_EQ(call("get_settings"), Answer::success(std::string(kChanged)));

    // A second run over the same services starts from the defaults again, so the update was not
    // kept anywhere that a new run reads.
    AppRun next(services());
    EXPECT_EQ(next.call("get_settings"), defaults);
}

TEST_F(CommandTest, SettingsArgumentTakesTheArrayFormAndReadingDefaults) {
    start();
    // Values in declared key order; the two keys with reading defaults left out of the object form.
    const std::string array = R"(["ja-JP","en-US","A","B","C",true,true,false,["x.exe"],"skip",false,true,false])";
    ASSERT_TRUE(call("update_settings", R"({"settings":)" + array + "}").ok);
    const json::Value stored = ok_value(call("get_settings"));
    EXPECT_EQ(text_at(stored, "excludedAppMode"), "skip");

    // Both keys are stored as true first, so reading false afterwards proves that a missing key
    // gets its default and does not keep the earlier value.
    ASSERT_TRUE(call("update_settings", R"({"settings":)" + std::string(kChanged) + "}").ok);
    std::string without_defaults(kChanged);
    // The lengths cover each key, its value and one comma. The first cut takes the comma behind
    // it; the second takes the one in front, as it is the last key and the text must stay valid
    // JSON.
    without_defaults.replace(without_defaults.find(R"("captureShortTextInput":true,)"), 29, "");
    without_defaults.replace(without_defaults.find(R"(,"hideDesktopIconsWhileRecording":true)"), 38, "");
    ASSERT_TRUE(call("update_settings", R"({"settings":)" + without_defaults + "}").ok);
    const json::Value read = ok_value(call("get_settings"));
    EXPECT_EQ(at(read, "captureShortTextInput"), json::Value(false));
    EXPECT_EQ(at(read, "hideDesktopIconsWhileRecording"), json::Value(false));
}

}  // namespace
}  // namespace zv::commands
