/*
 * Pins the exact JSON text of command results: field names, field order, enum spellings and the
 * form of unset fields. Most cases fill a struct or map, pass it to its own write function and
 * keep the returned text beside the expected one, and a single loop compares the pairs. The demo
 * step is checked apart, through the general write_compact. Because whole texts are compared,
 * renaming, adding, dropping or moving an output field shows up as a failure here.
 */
#include "model/command_results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zv::model {
namespace {

// The cases built from `{}` fix the defaults: unset optional fields are written as null and not
// left out, counts as 0, flags as false and lists as []. A zero that was set differs from an unset
// value, so the recovery check writes "stepCount":0 in one case and "stepCount":null in the other.
// Lists of log entries and credits are bare arrays with no wrapping object. Map results use the
// map's keys as field names in sorted order, so "guideId" precedes "recordedSteps" although it was
// inserted second.
TEST(CommandResults, WrittenForms) {
    // Stands for a score that could not be expressed as a number: diffScore comes out as null,
    // just as an infinite duration does, because JSON can write neither.
    const double nan = std::nan("");
    // The writers all run while this table is being built, before the first comparison, so an
    // exception in one of them ends the test without any case being compared. The designated
    // initializers must follow the declaration order of the struct members, so reordering members
    // in the model can stop this table from compiling even where the JSON stays the same.
    const struct {
        // Owns its characters, so the text outlives the temporary struct that was passed to the
        // writer.
        std::string text;
        // Neighbouring raw literals join into one text, so the line breaks between them are not
        // part of it. The event log case needs the x delimiter because its summary contains a
        // parenthesis followed by a quote, which would end a plain raw string early. Number
        // spelling is significant: a display's x is an integer and reads -1920, while a rect's x
        // is a double and reads 10.0 even when given as 10. Backslashes and quotes inside values
        // are escaped, as in the vault path and the SVG, but Japanese text stays as it is.
        const char* expected;
    } cases[] = {
        {write_recording_status({}), R"({"state":"idle","guideId":null,"mode":null,"elapsedSeconds":0,"stepCount":0})"},
        {write_recording_status(
             {.state = "paused", .guide_id = "guide-1", .mode = "how_to", .elapsed_seconds = 75, .step_count = 4}),
         R"({"state":"paused","guideId":"guide-1","mode":"how_to","elapsedSeconds":75,"stepCount":4})"},
        {write_app_init_state({}), R"({"initialized":false,"locked":false,"hasPendingRecoverySession":false})"},
        {write_app_init_state({.initialized = true, .locked = false, .has_pending_recovery_session = true}),
         R"({"initialized":true,"locked":false,"hasPendingRecoverySession":true})"},
        {write_runtime_mode_info({.is_portable = true, .vault_path = R"(D:\zv\vault)"}),
         R"({"isPortable":true,"vaultPath":"D:\\zv\\vault"})"},
        {write_recovery_check_result({}), R"({"found":false,"guideId":null,"stepCount":null,"savedAt":null})"},
        {write_recovery_check_result(
             {.found = true, .guide_id = "guide-9", .step_count = 0, .saved_at = "2024-01-01T00:00:00+00:00"}),
         R"({"found":true,"guideId":"guide-9","stepCount":0,"savedAt":"2024-01-01T00:00:00+00:00"})"},
        {write_capture_targets({}), R"({"displays":[],"windows":[]})"},
        {write_capture_targets({.displays = {{.id = "display-1",
                                              .x = -1920,
                                              .y = 0,
                                              .width = 1920,
                                              .height = 1080,
                                              .scale = 1.25,
                                              .primary = true}},
                                .windows = {{.handle = "hwnd-4242",
                                             .title = "メモ帳",
                                             .process_name = "gedit",
                                             .rect = {.x = 10, .y = 20, .w = 300, .h = 200}}}}),
         R"({"displays":[{"id":"display-1","x":-1920,"y":0,"width":1920,"height":1080,"scale":1.25,)"
         R"("primary":true}],"windows":[{"handle":"hwnd-4242","title":"メモ帳","processName":"gedit",)"
         R"("rect":{"x":10.0,"y":20.0,"w":300.0,"h":200.0}}]})"},
        {write_capture_image_result({.capture_id = "single-1",
                                     .image_data_url = "data:image/png;base64,AA==",
                                     .width = 4294967295u,
                                     .height = 1}),
         R"({"captureId":"single-1","imageDataUrl":"data:image/png;base64,AA==","width":4294967295,"height":1})"},
        {write_ocr_result({}), R"({"lines":[],"warning":null})"},
        {write_ocr_result(
             {.lines = {{.text = "ログイン", .rect = {.x = 1.5, .y = 2, .w = 3, .h = 4}}}, .warning = "言語パック"}),
         R"({"lines":[{"text":"ログイン","rect":{"x":1.5,"y":2.0,"w":3.0,"h":4.0}}],"warning":"言語パック"})"},
        {write_privacy_scan_result({.guide_id = "guide-1", .findings = {}, .warnings = {}}),
         R"({"guideId":"guide-1","findings":[],"warnings":[]})"},
        {write_privacy_scan_result({.guide_id = "guide-1",
                                    .findings = {{.capture_id = "cap-1",
                                                  .step_label = "ステップ 2",
                                                  .finding_id = "pf-3",
                                                  .kind = PiiKind::CreditCard,
                                                  .rect = {},
                                                  .status = FindingStatus::Masked}},
                                    .warnings = {{.capture_id = "cap-1",
                                                  .step_label = "ステップ 2",
                                                  .reason = std::string(kOcrLanguagePackMissingReason),
                                                  .message = "m"}}}),
         R"({"guideId":"guide-1","findings":[{"captureId":"cap-1","stepLabel":"ステップ 2","findingId":"pf-3",)"
         R"("kind":"credit_card","rect":{"x":0.0,"y":0.0,"w":0.0,"h":0.0},"status":"masked"}],)"
         R"("warnings":[{"captureId":"cap-1","stepLabel":"ステップ 2","reason":"ocr_language_pack_missing",)"
         R"("message":"m"}]})"},
        {write_privacy_token_result({.token = "prv-x", .expires_at = "2024-01-01T00:10:00+00:00"}),
         R"({"token":"prv-x","expiresAt":"2024-01-01T00:10:00+00:00"})"},
        {write_flowchart_result({.svg = R"(<svg a="1"/>)", .node_count = 7}),
         R"({"svg":"<svg a=\"1\"/>","nodeCount":7})"},
        {write_bundle_export_result({}), R"({"exportedFiles":[]})"},
        {write_bundle_export_result({.exported_files = {"/o/a.pdf", "/o/b.pdf"}}),
         R"({"exportedFiles":["/o/a.pdf","/o/b.pdf"]})"},
        {write_video_scan_result({.duration_seconds = 12.5,
                                  .candidates = {{.index = 0,
                                                  .timestamp_seconds = 3,
                                                  .diff_score = nan,
                                                  .thumbnail_data_url = "data:",
                                                  .width = 640,
                                                  .height = 360}}}),
         R"({"durationSeconds":12.5,"candidates":[{"index":0,"timestampSeconds":3.0,"diffScore":null,)"
         R"("thumbnailDataUrl":"data:","width":640,"height":360}]})"},
        {write_video_scan_result({.duration_seconds = std::numeric_limits<double>::infinity(), .candidates = {}}),
         R"({"durationSeconds":null,"candidates":[]})"},
        {write_event_log_list({}), "[]"},
        {write_event_log_list({{.channel = "Application",
                                .level = "エラー",
                                .time_created = "t",
                                .provider = "Unknown",
                                .event_id = "-",
                                .summary = "Unknown (ID: -)"}}),
         R"([{"channel":"Application","level":"エラー","timeCreated":"t","provider":"Unknown","eventId":"-",)"
         R"x("summary":"Unknown (ID: -)"}])x"},
        {write_credit_list({{.name = "SQLite", .license = "Public Domain", .purpose = "検索"}}),
         R"([{"name":"SQLite","license":"Public Domain","purpose":"検索"}])"},
        {write_text_map_result({{"updatedAt", "2024-01-01T00:00:00+00:00"}}),
         R"({"updatedAt":"2024-01-01T00:00:00+00:00"})"},
        {write_flag_map_result({{"registered", true}}), R"({"registered":true})"},
        {write_value_map_result({{"recordedSteps", std::uint64_t{3}}, {"guideId", "guide-1"}}),
         R"({"guideId":"guide-1","recordedSteps":3})"},
        {write_flag_map_result({}), "{}"},
    };
    // A mismatch does not stop the loop, so one run lists all differing cases. There is no case
    // label; the printed expected text tells which one failed.
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Covers a row whose target box mixes usable numbers with one that JSON cannot hold.
TEST(CommandResults, DemoStepRow) {
    // Width and height are integers and the four target fields are doubles, so 800 stays "800"
    // while a target_x of 10 becomes "10.0".
    const DemoStep step{.step_num = 3,
                        .instruction = "「OK」をクリックします",
                        .image_data_url = "data:image/png;base64,",
                        .width = 800,
                        .height = 600,
                        .target_x = 10,
                        .target_y = 20.5,
                        .target_w = 100,
                        .target_h = std::nan("")};
    // Only the NaN height turns into null; its three neighbours keep their values, so one bad
    // coordinate does not blank the whole box. The output has no spaces or line breaks between
    // fields.
    EXPECT_EQ(write_compact(step),
              R"({"stepNum":3,"instruction":"「OK」をクリックします","imageDataUrl":"data:image/png;base64,",)"
              R"("width":800,"height":600,"targetX":10.0,"targetY":20.5,"targetW":100.0,"targetH":null})");
}

}  // namespace
}  // namespace zv::model
