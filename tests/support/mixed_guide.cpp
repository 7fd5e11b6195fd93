/*
 * Builds a fixed guide in memory from small helpers that fill in captures, sentences and steps,
 * and lists the image paths that go with it. Nested parts are made first and then placed in the
 * item list, whose order is the document order. The path list is written out separately, so a
 * capture added, renamed or moved in the guide needs the same change there.
 */
#include "support/mixed_guide.hpp"

#include <utility>

namespace zv::fixtures {

using namespace zv::model;

namespace {

constexpr const char* kJa = "ja-JP";

// The image path follows from the id, cap-1a giving images/cap-1a.png; mixed_guide_image_files
// builds its paths by the same rule.
CaptureItem capture(const std::string& id) {
    return CaptureItem{
        .id = id, .image_file = "images/" + id + ".png", .display_id = "display-1", .width = 64, .height = 48};
}

StepText sentence(const std::string& text) { return {{kJa, {.instruction = text}}}; }

// An empty text leaves the step with no sentence in any language, rather than with an empty
// Japanese one. All steps share one timestamp, so time can't tell their order.
StepItem step(const std::string& id, const std::string& text, std::vector<CaptureItem> captures) {
    return StepItem{.id = id,
                    .action = {.type = "left_click", .timestamp = "2026-03-01T09:18:22.041+00:00"},
                    .text = text.empty() ? StepText{} : sentence(text),
                    .captures = std::move(captures)};
}

GuideItem item(auto value) { return GuideItem{{std::move(value)}}; }

}  // namespace

GuideDocument make_mixed_guide() {
    GuideDocument guide;
    guide.guide_id = "guide-mixed";
    // Japanese is the one language listed, although the title also has an English text and sub-2
    // has nothing but English.
    guide.languages = {kJa};
    guide.metadata.title = {{kJa, "経費精算の手順"}, {"en-US", "Expense claims"}};
    guide.metadata.author = "山田";
    guide.metadata.updated_at = "2026-03-01T15:00:00+00:00";

    auto first = step("step-1", "設定を開きます", {capture("cap-1a"), capture("cap-1b")});
    first.sub_steps = {
        SubStepItem{.id = "sub-1", .text = sentence("メニューを選びます"), .captures = {capture("cap-sub1")}},
        SubStepItem{
            .id = "sub-2", .text = {{"en-US", {.instruction = "Pick the entry"}}}, .captures = {capture("cap-sub2")}},
    };
    // Built ahead of the outer branch, which takes it as the middle item of its second case.
    BranchItem inner{.id = "br-inner",
                     .title = {{kJa, "内側の分岐"}},
                     .cases = {BranchCase{.id = "case-inner",
                                          .condition = {{kJa, "内側"}},
                                          .items = {item(step("step-inner", "内側の手順", {capture("cap-inner")}))}}}};
    BranchItem branch{
        .id = "br-1",
        .title = {{kJa, "結果による分岐"}},
        .cases = {
            BranchCase{.id = "case-ok",
                       .condition = {{kJa, "成功"}},
                       .items = {item(step("step-b1", "完了を確認", {capture("cap-b1")}))}},
            BranchCase{.id = "case-ng",
                       .condition = {{kJa, "失敗"}},
                       .items = {item(CalloutItem{.id = "co-b", .kind = "info", .text = {{kJa, "再試行"}}}),
                                 item(std::move(inner)), item(step("step-b2", "ログを確認", {}))}},
        }};
    guide.items = {
        item(SectionItem{.id = "sec-1", .title = {{kJa, "準備"}}}),
        item(std::move(first)),
        item(CalloutItem{.id = "co-1", .kind = "warning", .text = {{kJa, "保存を忘れずに"}}}),
        item(std::move(branch)),
        item(step("step-last", "閉じます", {capture("cap-last")})),
    };
    return guide;
}

std::vector<std::string> mixed_guide_image_files() {
    std::vector<std::string> files;
    // The outer branch's first case comes before the nested one, hence cap-b1 before cap-inner;
    // step-b2 has no capture and adds no path.
    for (const auto* id : {"cap-1a", "cap-1b", "cap-sub1", "cap-sub2", "cap-b1", "cap-inner", "cap-last"}) {
        files.push_back(std::string("images/") + id + ".png");
    }
    return files;
}

}  // namespace zv::fixtures
