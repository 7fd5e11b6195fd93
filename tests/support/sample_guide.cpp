/*
 * Builds two guide documents wholly in memory from literals and, for the large one, the step
 * index, so repeated calls spell out the same values. Small helpers in unnamed namespaces each
 * return one part by value, and the two public functions nest those parts into a document:
 * captures go into steps, steps into items. The small guide gathers awkward values and
 * cross-references by hand, while the large one varies its steps by remainders of the index.
 * Designated initializers must keep the order in which the model declares its fields, and a field
 * left out takes the model's default.
 */
#include "support/sample_guide.hpp"

#include <string>
#include <utility>

namespace zv::fixtures {

using namespace zv::model;

namespace {

using Geometry = AnnotationGeometry;

// The only sub-step in either guide. Its text is Japanese alone and marked as edited, while the
// parent step from sample_step has an unedited Japanese text beside an edited English one.
SubStepItem sample_sub_step() {
    return SubStepItem{
        .type = "detail",
        .id = "sub-1",
        .action = {.type = "manual", .timestamp = "2024-05-01T09:01:10+00:00"},
        .text = {{"ja-JP", {.instruction = "金額を確認します", .edited = true}}},
    };
}

// Several values here depend on one another. The crop starts at row 40 and is 680 high, so it ends
// exactly at the picture's height of 720. Finding pf-1 names ann-mask-pf-1 as its annotation, and
// both have the rectangle 20, 650, 220, 18, so change the two together. Finding pf-3 ends at row
// 30, above the crop.
CaptureItem sample_capture() {
    // The arrow's coordinates are chosen to strain number formatting: 0.1 + 0.2 is
    // 0.30000000000000004 as a double, not 0.3, so output rounded to a few digits reads back as
    // another value; 1e16 is large enough for some formatters to switch to exponent form, and -2.5
    // adds a sign. Finding pf-2 sets neither status nor annotation_id and so carries the model's
    // defaults.
    return CaptureItem{
        .id = "cap-1",
        .image_file = "images/cap-1.png",
        .sha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
        .display_id = "display-1",
        .width = 1280,
        .height = 720,
        .crop = Rect{0, 40, 1280, 680},
        .cutouts = {{.id = "cut-1", .direction = "horizontal", .start = 200, .end = 260.5}},
        .frame_style = FrameStyle{"clean_shadow"},
        .annotations =
            {
                {.id = "ann-uia-1",
                 .kind = "box",
                 .source = "auto_uia",
                 .geometry = {Geometry::Rect{600, 340, 80, 41}},
                 .style = {.color = "#FF0000", .stroke_width = 3}},
                {.id = "ann-2",
                 .kind = "arrow",
                 .source = "manual",
                 .geometry = {Geometry::Line{{100, 0.1 + 0.2, 1e16, -2.5}}},
                 .style = {}},
                {.id = "ann-3",
                 .kind = "badge",
                 .source = "manual",
                 .geometry = {Geometry::Point{32, 32}},
                 .style = {.font_size = 14, .number = 1}},
                {.id = "ann-4",
                 .kind = "callout",
                 .source = "manual",
                 .geometry = {Geometry::Rect{700, 300, 160, 48}},
                 .style = {.color = "#2563EB"},
                 .text = "ここを押す"},
                {.id = "ann-mask-pf-1",
                 .kind = "redact",
                 .source = "pii_ocr",
                 .geometry = {Geometry::Rect{20, 650, 220, 18}},
                 .style = {.method = "mosaic"}},
            },
        .privacy_findings =
            {
                {.id = "pf-1",
                 .kind = PiiKind::Email,
                 .rect = {20, 650, 220, 18},
                 .status = FindingStatus::Masked,
                 .annotation_id = "ann-mask-pf-1"},
                {.id = "pf-2", .kind = PiiKind::Phone, .rect = {20, 670, 120, 18}},
                {.id = "pf-3",
                 .kind = PiiKind::CreditCard,
                 .rect = {300, 10, 200, 20},
                 .status = FindingStatus::Ignored},
            },
    };
}

// The click point is the centre of the box ann-uia-1 in sample_capture: 600 + 80 / 2 = 640 and 340
// + 41 / 2 = 360.5. Moving one without the other leaves the click off its mark. The English
// instruction contains double quotes, which a writer of quoted strings has to escape.
StepItem sample_step() {
    return StepItem{
        .id = "step-1",
        .action = {.type = "left_click", .timestamp = "2024-05-01T09:01:00+00:00", .point = Point{640, 360.5}},
        .target = TargetInfo{.process_name = "expense.exe",
                             .app_version = "2.4.1",
                             .window_title = "経費システム",
                             .control_name = "申請",
                             .control_type = "Button",
                             .uia_available = true},
        .text = {{"ja-JP", {.instruction = "「申請」をクリックします", .edited = false}},
                 {"en-US", {.instruction = "Click \"Submit\"", .edited = true}}},
        .expected_result = LocalizedText{{"ja-JP", "確認画面が開きます"}},
        .notes = {{.kind = "tip", .text = {{"ja-JP", "下書きは自動保存されます"}}}},
        .captures = {sample_capture()},
        .sub_steps = {sample_sub_step()},
    };
}

// A step with every optional value absent and every list empty but one bare capture.
StepItem bare_step() {
    // A keyboard action fills keys and leaves point unset, the reverse of sample_step. The
    // capture's size equals that of display-2 in make_sample_guide, the display it refers to.
    return StepItem{
        .id = "step-2",
        .action = {.type = "shortcut", .timestamp = "2024-05-01T09:02:00+00:00", .keys = "Ctrl+S"},
        .text = {{"ja-JP", {.instruction = "Ctrl+S を押します"}}},
        .captures = {{.id = "cap-2",
                      .image_file = "images/cap-2.png",
                      .sha256 = "",
                      .display_id = "display-2",
                      .width = 1920,
                      .height = 1200}},
    };
}

// Goes into case-b of br-1, which makes the second level of branching. Its single case is present
// but has no condition text and no items, which is a different shape from a branch without cases.
GuideItem nested_branch() {
    return GuideItem{GuideItem::Branch{
        .id = "br-2",
        .title = {{"ja-JP", "承認者が不在の場合"}},
        .cases = {{.id = "case-b1", .condition = {}, .items = {}}},
    }};
}

}  // namespace

// The items run section, step, callout, branch, and the branch holds bare_step in one case and
// nested_branch in the other. Captures refer to displays by id, so display-1 and display-2 must
// stay in the system context under those names.
GuideDocument make_sample_guide() {
    // The actual_result text mixes a tab, backslashes, a newline, a slash and the control
    // characters 0x01 and 0x7F. The space after \x01 is needed: a hex escape takes every hex digit
    // that follows, so without it the "a" would be swallowed and give 0x1A. The two timestamps of
    // the metadata write UTC differently, as +00:00 and as Z. Display-2 has a negative origin, and
    // its right edge meets the primary display at -1920 + 1920 = 0.
    return GuideDocument{
        .guide_id = "guide-0f8e2c1a-sample",
        .mode = GuideMode::ProblemReport,
        .source_language = "ja-JP",
        .languages = {"ja-JP", "en-US"},
        .metadata =
            {
                .title = {{"ja-JP", "経費精算の申請"}, {"en-US", "Submitting an expense report"}},
                .author = "現在のユーザー",
                .created_at = "2024-05-01T09:00:00+00:00",
                .updated_at = "2024-05-01T09:30:00Z",
                .ticket_number = "INC-1042",
                .qr_code_text = "https://intra.example/kb/1042",
                .revisions = {{.version = "1.0", .date = "2024/05/01", .author = "佐藤", .note = "初版"}},
                .approvers = {"田中"},
            },
        .qa = QaSummary{.expected_result = "Status shows \"Submitted\"",
                        .actual_result = "Error:\tC:\\temp\\x\n\x01 a/b\x7f",
                        .severity = "高",
                        .environment = ""},
        .system_context =
            {
                .displays = {{.id = "display-1", .width = 1920, .height = 1080, .scale = 1.25, .primary = true},
                             {.id = "display-2", .x = -1920, .y = -120, .width = 1920, .height = 1200, .scale = 1.25}},
            },
        .items =
            {
                GuideItem{GuideItem::Section{.id = "sec-1", .title = {{"ja-JP", "準備"}}}},
                GuideItem{sample_step()},
                GuideItem{GuideItem::Callout{.id = "co-1",
                                             .kind = "warning",
                                             .text = {{"en-US", "Attach receipts"}, {"ja-JP", "領収書を添付"}}}},
                GuideItem{GuideItem::Branch{
                    .id = "br-1",
                    .title = {{"ja-JP", "承認の流れ"}},
                    .cases =
                        {
                            {.id = "case-a", .condition = {{"ja-JP", "1万円未満"}}, .items = {GuideItem{bare_step()}}},
                            {.id = "case-b", .condition = {{"ja-JP", "1万円以上"}}, .items = {nested_branch()}},
                        },
                }},
            },
    };
}

namespace {

// Shared by every step of the large guide, so their order can be told only from their place in the
// list, not from time.
constexpr const char* kLargeTimestamp = "2024-06-12T01:02:03+00:00";

// Adds no separator and no zero padding: the prefix has to end in its own hyphen, and ids sorted
// as text do not follow the numbers ("cap-10" comes before "cap-9").
std::string numbered(const char* prefix, std::size_t n) { return prefix + std::to_string(n); }

// Step 7 with n = 2 gives the badge "ann-badge-72", showing the number 8.
AnnotationItem large_annotation(std::size_t step, std::size_t n) {
    // The remainder keeps the shift between 0 and 367.5, so the marks stay inside the 1920 by 1080
    // picture however many steps there are. Step 53 gives 3 * 7.5 = 22.5, the same as step 3;
    // without the remainder, step 1000 would shift by 7500.
    const double offset = static_cast<double>(step % 50) * 7.5;
    switch (n % 3) {
        case 0:
            return {.id = numbered("ann-uia-", step * 10 + n),
                    .kind = "box",
                    .source = "auto_uia",
                    .geometry = {Geometry::Rect{120 + offset, 88.5, 240, 36}},
                    .style = {.color = "#E11D48", .stroke_width = 3}};
        case 1:
            return {.id = numbered("ann-arrow-", step * 10 + n),
                    .kind = "arrow",
                    .source = "manual",
                    .geometry = {Geometry::Line{{40, 40 + offset, 118.25, 100.75}}},
                    .style = {.color = "#2563EB", .stroke_width = 4}};
        // Counts from one, like the step number that large_step puts into the instruction texts.
        default:
            return {.id = numbered("ann-badge-", step * 10 + n),
                    .kind = "badge",
                    .source = "manual",
                    .geometry = {Geometry::Point{24, 24 + offset}},
                    .style = {.font_size = 16, .number = static_cast<std::uint32_t>(step + 1)}};
    }
}

// Expects n to be 0 or 1. Twice the step plus n then gives each capture its own number: step 3
// gets cap-6 and cap-7, step 4 starts at cap-8.
CaptureItem large_capture(std::size_t step, std::size_t n) {
    const std::string id = numbered("cap-", step * 2 + n) + "-5d0c1e7a-8b61-4f3a-9e2d-1c7b3a9f0e42";
    // The first capture has no crop and the second has one, so both states occur in every step.
    // The explicit optional gives the two arms of the conditional a common type, which
    // std::nullopt and a plain Rect lack.
    CaptureItem capture{
        .id = id,
        .image_file = "images/" + id + ".png",
        .sha256 = "3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b",
        .display_id = "display-1",
        .width = 1920,
        .height = 1080,
        .crop = n == 0 ? std::nullopt : std::optional<Rect>(Rect{0, 0, 1600, 900}),
    };
    // Indexes 0 to 2 pick one box, one arrow and one badge.
    for (std::size_t a = 0; a < 3; ++a) capture.annotations.push_back(large_annotation(step, a));
    // Findings belong to the first capture alone; the second keeps an empty list.
    if (n == 0) {
        capture.privacy_findings.push_back({.id = numbered("pf-", step * 2 + 1),
                                            .kind = PiiKind::Email,
                                            .rect = {1210, 12.5, 260, 22},
                                            .status = FindingStatus::Ignored});
        // A second finding appears at steps 0, 3, 6 and so on. Odd numbers go to the e-mail and
        // even ones to the phone, so step 3 has pf-7 and pf-8 and step 4 goes on with pf-9.
        if (step % 3 == 0) {
            capture.privacy_findings.push_back({.id = numbered("pf-", step * 2 + 2),
                                                .kind = PiiKind::Phone,
                                                .rect = {1210, 40, 180, 22},
                                                .status = FindingStatus::Masked,
                                                .annotation_id = numbered("ann-mask-pf-", step * 2 + 2)});
        }
    }
    return capture;
}

// Takes the index from zero but shows it from one. An expected result comes with every fourth
// index and a note with every fifth, so indexes 0, 20 and 40 have both and index 1 has neither.
// The click's first coordinate runs from 240 to 727.5 and starts again after 40 steps.
StepItem large_step(std::size_t step) {
    const std::string number = std::to_string(step + 1);
    return StepItem{
        .id = "step-" + number + "-b2f4c6d8-1a3e-4c5f-8d7b-9e0a1b2c3d4e",
        .action = {.type = "left_click",
                   .timestamp = kLargeTimestamp,
                   .point = Point{240 + static_cast<double>(step % 40) * 12.5, 106.5}},
        .target = TargetInfo{.process_name = "EXCEL.EXE",
                             .app_version = "16.0.17531.20140",
                             .window_title = "売上報告_2024年度.xlsx - Excel",
                             .control_name = "保存 (Ctrl+S)",
                             .control_type = "Button",
                             .uia_available = true},
        .text = {{"ja-JP", {.instruction = "「保存 (Ctrl+S)」ボタンをクリックします (手順 " + number + ")"}},
                 {"en-US", {.instruction = "Click the \"Save (Ctrl+S)\" button (step " + number + ")"}}},
        .expected_result = step % 4 == 0 ? std::optional<LocalizedText>(LocalizedText{
                                               {"ja-JP", "保存が完了したことを示すメッセージが表示されます"},
                                               {"en-US", "A message confirms that the file was saved"}})
                                         : std::nullopt,
        .notes = step % 5 == 0 ? std::vector<StepNote>{{.kind = "tip", .text = {{"ja-JP", "Ctrl+S でも保存できます"}}}}
                               : std::vector<StepNote>{},
        .captures = {large_capture(step, 0), large_capture(step, 1)},
    };
}

}  // namespace

// With zero steps the result still has its full metadata and its display, just no items. That
// display must keep the id display-1, which each capture from large_capture names.
GuideDocument make_large_guide(std::size_t steps) {
    GuideDocument guide{
        .guide_id = "guide-7c9e6679-7425-40de-944b-e07fc1f90ae7",
        .mode = GuideMode::HowTo,
        .source_language = "ja-JP",
        .languages = {"ja-JP", "en-US"},
        .metadata =
            {
                .title = {{"ja-JP", "月次売上報告書の作成と提出"},
                          {"en-US", "Preparing and submitting the monthly sales report"}},
                .subtitle =
                    LocalizedText{{"ja-JP", "経理部向け手順書"}, {"en-US", "Procedure for the accounting team"}},
                .author = "現在のユーザー",
                .created_at = "2024-06-12T01:00:00+00:00",
                .updated_at = "2024-06-12T02:15:42+00:00",
                .revisions = {{.version = "1.0", .date = "2024-06-12", .author = "山田 花子", .note = "初版作成"}},
                .tags = {"経理", "Excel"},
            },
        .system_context =
            {.displays = {{.id = "display-1", .width = 1920, .height = 1080, .scale = 1.0, .primary = true}}},
    };
    // The final count is known, so the list is allocated once and finished steps need not be moved
    // as it grows.
    guide.items.reserve(steps);
    for (std::size_t i = 0; i < steps; ++i) guide.items.push_back(GuideItem{large_step(i)});
    return guide;
}

}  // namespace zv::fixtures
