// Reading the command arguments: settings, export options, the preview rectangle, video scene
// candidates, the capture scope and the guide mode of create_guide.

#include <gtest/gtest.h>

#include <string>

#include "model/compact_text.hpp"
#include "model/read_export_options.hpp"
#include "model/read_guide_mode.hpp"
#include "model/read_settings.hpp"

namespace zv::model {
namespace {

// Stands for success where an error message would otherwise be, so a table needs just one outcome
// column.
constexpr const char* kOk = "ok";

// Parses the text into a JSON value, hands that to the reader and returns the first error message,
// or kOk. A parse error gets its own prefix, so a mistyped case cannot pass for a message of the
// reader.
template <typename T, typename Reader>
std::string from_argument(const std::string& text, Reader read) {
    auto value = json::parse_value(text);
    if (!value) return "unparsable: " + value.error().message;
    auto r = read(*value);
    return r ? kOk : r.error().message;
}

// Reads straight from JSON text without a value in between. It is a separate path because some
// messages depend on the source.
template <typename T>
std::string from_text(const std::string& text) {
    auto r = json::read_from_text<T>(text);
    return r ? kOk : r.error().message;
}

TEST(ReadAppSettings, SettingsReadBackUnchanged) {
    AppSettings settings = default_app_settings();
    settings.capture_short_text_input = true;
    settings.hide_desktop_icons_while_recording = true;
    // An empty list must come back empty; the reader may not put default entries in its place.
    settings.excluded_apps = {};
    auto read = read_app_settings(*json::parse_value(write_app_settings(settings)));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, settings);
    auto defaults = read_app_settings(*json::parse_value(write_app_settings(default_app_settings())));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(*defaults, default_app_settings());
}

TEST(ReadAppSettings, Messages) {
    // The two fragments are joined as they are: this one ends with a comma, the next one does not,
    // and neither holds "excludedAppMode". Each case can therefore add members at the end or leave
    // that key out.
    const std::string strings = R"("uiLanguage":"ja-JP","guideLanguage":"en-US","hotkeyToggleRecord":"a",)"
                                R"("hotkeyPauseResume":"b","hotkeySingleShot":"c",)";
    const std::string rest = R"("captureAfterAction":false,"autoHighlightUia":true,"excludedApps":["x.exe"],)"
                             R"("blurAllInputs":false,"requirePrivacyCheckBeforeExport":true)";
    // In array form the length in a message is the position, counted from 0, of the first required
    // element that is lacking. Six elements report 6, but seven report 8, because the eighth may
    // be absent and the ninth may not. The thirteenth may be absent too, so twelve elements pass.
    // In object form, the case with [5] names "excludedApps" twice, and the later value is the one
    // read. A key that may be absent still refuses null.
    const struct {
        std::string text;
        const char* outcome;
    } cases[] = {
        {"{" + strings + rest + R"(,"excludedAppMode":"skip"})", kOk},
        {"{" + strings + rest + "}", "missing field `excludedAppMode`"},
        {"{" + rest + "}", "missing field `uiLanguage`"},
        {"{}", "missing field `uiLanguage`"},
        {"{" + strings + rest + R"(,"excludedAppMode":"skip","captureShortTextInput":null})",
         "invalid type: null, expected a boolean"},
        {"{" + strings + rest + R"(,"excludedAppMode":"skip","excludedApps":[5]})",
         "invalid type: integer `5`, expected a string"},
        {R"(["ja-JP","en-US","a","b","c",false,true,false,["x.exe"],"skip",false,true])", kOk},
        {R"(["ja-JP","en-US","a","b","c",false,true,false,["x.exe"],"skip",false,true,true])", kOk},
        {R"(["ja-JP","en-US","a","b","c",false,true])",
         "invalid length 8, expected struct AppSettings with 13 elements"},
        {R"(["ja-JP","en-US","a","b","c",false])", "invalid length 6, expected struct AppSettings with 13 elements"},
        {R"(["ja-JP","en-US","a","b","c",false,true,false,["x.exe"],"skip",false])",
         "invalid length 11, expected struct AppSettings with 13 elements"},
        {R"(["ja-JP","en-US","a","b","c",false,true,false,["x.exe"],"skip",false,true,true,1])",
         "invalid length 14, expected fewer elements in array"},
        {"null", "invalid type: null, expected struct AppSettings"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_argument<AppSettings>(c.text, read_app_settings), c.outcome) << c.text;
    }

    // The two keys added to neither fragment read as false, and the other values are kept.
    auto absent = read_app_settings(*json::parse_value("{" + strings + rest + R"(,"excludedAppMode":"skip"})"));
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->capture_short_text_input);
    EXPECT_FALSE(absent->hide_desktop_icons_while_recording);
    EXPECT_EQ(absent->excluded_apps, std::vector<std::string>{"x.exe"});
}

TEST(ReadExportOptions, OptionalKeysAndArrayTail) {
    // For an optional key null means the same as leaving it out, so the result equals an object
    // with only the checkbox switch set.
    auto only = read_export_options(*json::parse_value(R"({"includeCheckboxes":true,"password":null})"));
    ASSERT_TRUE(only) << only.error().message;
    ExportOptions expected;
    expected.include_checkboxes = true;
    EXPECT_EQ(*only, expected);
    // The tail of the array may be left off: six elements are enough, though the two of
    // "[true,null]" below are refused.
    auto short_array = read_export_options(*json::parse_value("[true,null,null,null,null,null]"));
    ASSERT_TRUE(short_array);
    EXPECT_EQ(*short_array, expected);

    // Sets all the options at once, plus an unknown key that must be ignored. The event logs mix
    // an object, a string, a number and null, since their entries are kept as plain JSON values.
    auto full = read_export_options(*json::parse_value(
        R"({"includeCheckboxes":false,"password":"p\u00e4ss","encryptZvale":true,"markdownEmbedBase64":false,)"
        R"("ticketNumber":"T-1","problemDescription":"d","layoutTemplate":"two_column","includeTimestamps":true,)"
        R"("includeEventLogs":true,"eventLogs":[{"id":1},"s",2.5,null],"gifDelaySeconds":2,"author":"",)"
        R"("includeFlowchart":false,"scormPracticeMode":true,"xliffTargetLanguage":"de-DE",)"
        R"("captionStyle":"telop","showStandardCaption":false,"showTelopCaption":true,"unknown":1})"));
    ASSERT_TRUE(full) << full.error().message;
    ASSERT_TRUE(full->password);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(full->password->data()), full->password->size()),
              "p\xC3\xA4ss");
    // An integer in the JSON is accepted for a floating point option.
    EXPECT_EQ(full->gif_delay_seconds, 2.0);
    ASSERT_TRUE(full->event_logs);
    EXPECT_EQ(full->event_logs->size(), 4u);
    EXPECT_EQ(json::write_value(full->event_logs->front()), R"({"id":1})");
    EXPECT_EQ(full->author, "");
    EXPECT_EQ(full->show_telop_caption, true);
}

TEST(ReadExportOptions, Messages) {
    // Only "includeCheckboxes" is required, and it refuses null. The other options accept null but
    // not a value of the wrong type: there is no conversion from "2" to a number or from "yes" to
    // true. One element beyond the 18 is an error, not ignored like an unknown key.
    const struct {
        const char* text;
        const char* outcome;
    } cases[] = {
        {R"({"password":"x"})", "missing field `includeCheckboxes`"},
        {R"({"includeCheckboxes":null})", "invalid type: null, expected a boolean"},
        {R"({"includeCheckboxes":true,"gifDelaySeconds":"2"})", R"(invalid type: string "2", expected f64)"},
        {R"({"includeCheckboxes":true,"eventLogs":{}})", "invalid type: map, expected a sequence"},
        {R"({"includeCheckboxes":true,"password":5})", "invalid type: integer `5`, expected a string"},
        {R"({"includeCheckboxes":true,"encryptZvale":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
        {"[true,null]", "invalid length 2, expected struct ExportOptions with 18 elements"},
        {"[]", "invalid length 0, expected struct ExportOptions with 18 elements"},
        {"[true,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]", kOk},
        {"[true,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]",
         "invalid length 19, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct ExportOptions"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_argument<ExportOptions>(c.text, read_export_options), c.outcome) << c.text;
    }
    // The same reader on JSON text differs only in the texts of that source.
    EXPECT_EQ(from_text<ExportOptions>("[true,null,null,null,null,null,null,null,null,null,null,null,null,null,"
                                       "null,null,null,null,null]"),
              "trailing characters");
}

TEST(ReadRect, ArgumentForms) {
    // Integers widen to doubles, and the unknown key "z" is skipped.
    auto rect = read_rect(*json::parse_value(R"({"x":10,"y":20,"w":300,"h":200,"z":"any"})"));
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (Rect{10.0, 20.0, 300.0, 200.0}));
    // Goes through the writer and back, so a fraction, a negative number and one written with an
    // exponent must all survive unchanged.
    auto written = read_rect(*json::parse_value(write_compact(Rect{0.5, -1.0, 1e16, 3.0})));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, (Rect{0.5, -1.0, 1e16, 3.0}));
    EXPECT_EQ(from_argument<Rect>(R"({"x":1,"y":2,"w":3})", read_rect), "missing field `h`");
    EXPECT_EQ(from_argument<Rect>("[1,2,3]", read_rect), "invalid length 3, expected struct Rect with 4 elements");
    // The wrong type of "x" is reported before the three missing keys are noticed.
    EXPECT_EQ(from_argument<Rect>(R"({"x":"1"})", read_rect), R"(invalid type: string "1", expected f64)");
}

TEST(ReadVideoSceneCandidates, ListAndMessages) {
    // The second entry holds edge values: an empty thumbnail, a zero height and the largest 32-bit
    // unsigned width.
    const std::vector<VideoSceneCandidate> candidates = {
        {0, 0.0, 1.0, "data:image/png;base64,AAAA", 1920, 1080},
        {7, 12.25, 0.5, "", 4294967295u, 0},
    };
    // The writer handles one candidate at a time, so the array around them is opened and closed
    // here.
    const std::string text = json::write_to_string(json::Layout::Compact, [&](json::Writer& w) {
        w.begin_array();
        for (const auto& c : candidates) write_json(w, c);
        w.end_array();
    });
    auto read = read_video_scene_candidate_list(*json::parse_value(text));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, candidates);

    // Integers are accepted for the floating point members, but not the reverse: 1920.0 is refused
    // as a width although it is whole. A negative index fails on its value before the missing keys
    // are looked at. The outer value must be a list, while each candidate may be an object or an
    // array of its six members in order.
    const struct {
        const char* text;
        const char* outcome;
    } cases[] = {
        {"[]", kOk},
        {R"([[1,2,0.5,"d",640,480]])", kOk},
        {R"([{"index":0,"timestampSeconds":0,"diffScore":1,"thumbnailDataUrl":"","width":1920.0,"height":1}])",
         "invalid type: floating point `1920.0`, expected u32"},
        {R"([{"index":-1}])", "invalid value: integer `-1`, expected usize"},
        {R"({"index":0})", "invalid type: map, expected a sequence"},
        {R"([[1,2,0.5,"d",640]])", "invalid length 5, expected struct VideoSceneCandidate with 6 elements"},
        {R"([{"index":0,"timestampSeconds":0}])", "missing field `diffScore`"},
        {R"(["x"])", R"(invalid type: string "x", expected struct VideoSceneCandidate)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_argument<std::vector<VideoSceneCandidate>>(c.text, read_video_scene_candidate_list), c.outcome)
            << c.text;
    }
}

TEST(ReadCaptureScope, VariantsAndMessages) {
    // The parse result is used without a check, so the text given here must be valid JSON.
    const auto read = [](const char* text) { return read_capture_scope(*json::parse_value(text)); };
    // A full screen scope has no rectangle, so "rect" is ignored here, even though it would be
    // incomplete for a region.
    auto full = read(R"({"kind":"full_screen","displayId":"display-1","rect":{"x":0}})");
    ASSERT_TRUE(full) << full.error().message;
    EXPECT_EQ(*full, (CaptureScope{CaptureScope::FullScreen{"display-1"}}));
    // In array form the kind comes first and the members of that variant follow in order.
    auto array = read(R"(["full_screen","display-1"])");
    ASSERT_TRUE(array);
    EXPECT_EQ(*array, *full);
    // The kind may stand after the members, so the reader cannot count on meeting it first.
    auto window = read(R"({"title":"A","windowHandle":"hwnd-42","kind":"window"})");
    ASSERT_TRUE(window);
    EXPECT_EQ(*window, (CaptureScope{CaptureScope::Window{"hwnd-42", "A"}}));
    // The nested rectangle may itself be in array form, inside a scope in object form.
    auto region = read(R"({"kind":"region","displayId":"display-2","rect":[1,2,3,4]})");
    ASSERT_TRUE(region);
    EXPECT_EQ(*region, (CaptureScope{CaptureScope::Region{"display-2", Rect{1, 2, 3, 4}}}));

    // Array lengths in these messages leave out the kind: ["full_screen","display-1","x"] counts
    // as 2 and ["region"] as 0. The kind must be a string in the exact spelling, so "Region" and
    // the number 0 are both refused. An incomplete rectangle reports its own missing key, not
    // "rect".
    const struct {
        const char* text;
        const char* outcome;
    } cases[] = {
        {R"({"kind":"window","windowHandle":"hwnd-1"})", "missing field `title`"},
        {R"({"kind":"region"})", "missing field `displayId`"},
        {R"({"kind":"region","displayId":"display-1"})", "missing field `rect`"},
        {R"({"kind":"region","displayId":"display-1","rect":{"x":1,"y":2,"w":3}})", "missing field `h`"},
        {R"({"kind":"window","windowHandle":1234,"title":"A"})", "invalid type: integer `1234`, expected a string"},
        {R"({"kind":0,"displayId":"display-1"})", "invalid type: integer `0`, expected variant identifier"},
        {R"({"kind":"Region"})", "unknown variant `Region`, expected one of `full_screen`, `window`, `region`"},
        {R"({"displayId":"display-1"})", "missing field `kind`"},
        {R"(["full_screen","display-1","x"])", "invalid length 2, expected 1 element in sequence"},
        {R"(["window","hwnd-1"])", "invalid length 1, expected struct variant CaptureScope::Window with 2 elements"},
        {R"(["region"])", "invalid length 0, expected struct variant CaptureScope::Region with 2 elements"},
        {"null", "invalid type: null, expected internally tagged enum CaptureScope"},
    };
    for (const auto& c : cases) EXPECT_EQ(from_argument<CaptureScope>(c.text, read_capture_scope), c.outcome) << c.text;
}

TEST(ReadGuideMode, CreateGuideArgument) {
    // A mode is either its name or an object with that name as its single key and null as the
    // value. The name is checked before the value, so {"QA_BUG":5} complains about the name and
    // not about the 5. No key and two keys give the same message, and a number is not taken as a
    // position in the list of modes.
    const struct {
        const char* text;
        const char* outcome;
    } cases[] = {
        {R"("qa_bug")", kOk},
        {R"({"qa_bug":null})", kOk},
        {R"({"qa_bug":{}})", "invalid type: map, expected unit"},
        {"{}", "invalid value: map, expected map with a single key"},
        {R"({"how_to":null,"qa_bug":null})", "invalid value: map, expected map with a single key"},
        {"2", "invalid type: integer `2`, expected string or map"},
        {R"("QA_BUG")", "unknown variant `QA_BUG`, expected one of `how_to`, `problem_report`, `qa_bug`"},
        {R"({"QA_BUG":5})", "unknown variant `QA_BUG`, expected one of `how_to`, `problem_report`, `qa_bug`"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_argument<GuideMode>(c.text, [](const json::Value& v) { return read_guide_mode_from_value(v); }),
                  c.outcome)
            << c.text;
    }
    // The table shows only that the object form is accepted; this line checks that it gives the
    // right mode.
    EXPECT_EQ(*read_guide_mode_from_value(*json::parse_value(R"({"qa_bug":null})")), GuideMode::QaBug);
}

}  // namespace
}  // namespace zv::model
