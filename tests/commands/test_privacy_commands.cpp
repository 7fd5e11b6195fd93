#include <thread>

#include "capture/step_sentences.hpp"
#include "commands/library/library_commands.hpp"
#include "commands/privacy/privacy_commands.hpp"
#include "export_fixture.hpp"
#include "image/image_codec.hpp"
#include "model/annotation_limit.hpp"
#include "model/capture_walk.hpp"
#include "storage/capture_images.hpp"
#include "storage/recovery_session.hpp"
#include "storage/revision_archive.hpp"
#include "storage/vault_paths.hpp"
#include "support/file_size_limit.hpp"
#include "support/personal_data_steps.hpp"
#include "util/sha256.hpp"

namespace zv::commands {
namespace {

using model::FindingStatus;
using model::PiiKind;
using platform::Answer;

constexpr std::uint32_t kSide = 48;

// A picture of 48 x 48 light pixels, each differing from its neighbours but none dark enough to be
// taken for text beside an address; each `variant` differs.
std::vector<std::uint8_t> picture(std::uint8_t variant = 0) {
    zv::image::RgbaImage image{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 255)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        if (i % 4 != 3) image.pixels[i] = static_cast<std::uint8_t>(150 + (i * 37 + variant) % 101);
    }
    return zv::image::encode_png(image).value();
}

// An e-mail address at (2, 2, 20, 10), and with `other` a second one lower down.
std::vector<platform::OcrTextLine> address_lines(bool other = false) {
    std::vector<platform::OcrTextLine> lines = {
        {"taro@example.com", {{"taro@example.com", platform::OcrBox{2, 2, 20, 10}}}}};
    if (other) lines.push_back({"hana@example.jp", {{"hana@example.jp", platform::OcrBox{2, 30, 20, 10}}}});
    return lines;
}

model::PrivacyFinding finding(std::string id, model::Rect rect = {2, 2, 20, 10}, PiiKind kind = PiiKind::Email) {
    return {std::move(id), kind, rect, FindingStatus::Pending, {}};
}

model::CaptureItem capture_named(std::string id, std::vector<model::PrivacyFinding> findings = {}) {
    model::CaptureItem capture;
    capture.image_file = "images/" + id + ".png";
    capture.id = std::move(id);
    capture.privacy_findings = std::move(findings);
    return capture;
}

using test::kMailAddress;
using test::kTypedAddress;

// A capture `id` that shows `image_file`.
model::CaptureItem capture_of_file(std::string id, std::string image_file) {
    auto capture = capture_named(std::move(id));
    capture.image_file = std::move(image_file);
    return capture;
}

void expect_no_address(const model::GuideDocument& guide, const std::string& where) {
    const std::string texts = test::screen_and_keyboard_texts(guide);
    EXPECT_FALSE(test::holds_an_address(texts)) << where << ":\n" << texts;
}

// Each finding of the capture is masked under an annotation of its own.
void expect_masked(const model::CaptureItem& capture, const std::string& where) {
    EXPECT_FALSE(capture.privacy_findings.empty()) << where;
    for (const auto& finding : capture.privacy_findings) {
        EXPECT_EQ(finding.status, FindingStatus::Masked) << where << " " << finding.id;
        EXPECT_TRUE(std::ranges::any_of(
            capture.annotations, [&](const auto& a) { return finding.annotation_id == a.id && a.kind == "redact"; }))
            << where << " " << finding.id;
    }
}

class PrivacyCommandTest : public ExportCommandTest {
protected:
    void store_picture(const std::string& image_file, std::span<const std::uint8_t> bytes) {
        auto vault = state().vault_handle->lock();
        ASSERT_TRUE(storage::store_capture_image(**vault, image_file, bytes));
    }
    std::vector<std::uint8_t> stored_picture(const std::string& image_file) {
        auto vault = state().vault_handle->lock();
        return storage::load_capture_image(**vault, image_file).value_or(std::vector<std::uint8_t>{});
    }
    std::size_t revisions(const std::string& guide_id) {
        return ok_value(call("list_guide_revisions", R"({"guideId":")" + guide_id + "\"}")).as<json::Array>().size();
    }
    // A guide "g" with one top-level step holding `capture` (its picture stored).
    void store_one_capture(model::CaptureItem capture) {
        store_picture(capture.image_file, picture());
        model::GuideDocument guide;
        guide.guide_id = "g";
        guide.items.push_back(step_with({std::move(capture)}));
        store(guide);
    }
    // A guide "g" of `count` steps "s-1", "s-2", ..., each with a capture "c-1", "c-2", ... showing a
    // picture of its own.
    void store_steps(std::size_t count) {
        model::GuideDocument guide;
        guide.guide_id = "g";
        for (std::size_t n = 1; n <= count; ++n) {
            auto capture = capture_named("c-" + std::to_string(n));
            store_picture(capture.image_file, picture(static_cast<std::uint8_t>(n)));
            model::StepItem step;
            step.id = "s-" + std::to_string(n);
            step.captures.push_back(std::move(capture));
            guide.items.push_back(model::GuideItem{std::move(step)});
        }
        store(guide);
    }
    model::CaptureItem stored_capture() {
        return std::get<model::StepItem>(load("g").items.front().value).captures.front();
    }
    // Every capture of the guide names its picture with the picture's own hash, and has each
    // finding masked.
    void expect_masked_pictures(const model::GuideDocument& guide, const std::string& where) {
        model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) {
            EXPECT_EQ(capture.sha256, util::sha256_hex(stored_picture(capture.image_file)))
                << where << " " << capture.id;
            expect_masked(capture, where + " " + capture.id);
        });
    }
    // No guide is found by a piece of a masked value.
    void expect_no_search_hit() {
        for (const std::string_view piece : test::kAddressPieces) {
            const auto hits = search_guides(state(), std::string(piece));
            ASSERT_TRUE(hits);
            EXPECT_TRUE(hits->empty()) << piece;
        }
    }
    void mask_every_finding(const std::string& guide_id) {
        const auto guide = load(guide_id);
        model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) {
            std::vector<std::string> ids;
            for (const auto& finding : capture.privacy_findings) ids.push_back(finding.id);
            ASSERT_TRUE(apply_privacy_mask(state(), guide_id, capture.id, ids)) << capture.id;
        });
    }
    // The scan as the page calls it: it runs as a task, which answers when it ends.
    Answer call_scan(const std::string& guide_id) {
        return call_task("scan_guide_privacy", R"({"guideId":")" + guide_id + "\"}");
    }
    // The page's scan of guide "g" started with the recogniser held, its task run on a thread of its
    // own: the call, to ask for its answer, and the thread, to join once the recogniser is let go. It
    // has begun to read when this returns.
    std::pair<std::size_t, std::thread> start_held_scan() {
        ocr.answer = address_lines();
        ocr.hold();
        const auto scan = shell.call("scan_guide_privacy", json::Object{{"guideId", "g"}});
        std::thread task([this] { shell.app->run_tasks(); });
        ocr.wait_until_seen(1);
        return {scan, std::move(task)};
    }
};

TEST_F(PrivacyCommandTest, ScanCoversEveryExportedCaptureLabelledByItsTopLevelStep) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items.push_back(model::GuideItem{model::SectionItem{}});
    auto first = step_with({capture_named("c")});
    std::get<model::StepItem>(first.value).sub_steps.push_back(model::SubStepItem{});
    std::get<model::StepItem>(first.value).sub_steps.back().captures.push_back(capture_named("cs"));
    guide.items.push_back(std::move(first));
    guide.items.push_back(branch_with({step_with({capture_named("cb")})}));
    // No stored picture: not scanned, but its finding is listed.
    guide.items.push_back(step_with({capture_named("gone", {finding("old")})}));
    store(guide);
    std::uint8_t variant = 0;
    for (const char* name : {"c", "cs", "cb"})
        store_picture(std::string("images/") + name + ".png", picture(++variant));
    ocr.answer = address_lines();

    const auto result = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(result) << result.error();
    // An address's mask reaches a pixel past the recogniser's box on every side.
    const model::Rect box{2, 2, 20, 10}, scanned{1, 1, 22, 12};
    const std::vector<model::PrivacyFindingRow> expected = {
        {"c", "ステップ 1", "pf-c-1", PiiKind::Email, scanned, FindingStatus::Pending},
        {"cs", "ステップ 1", "pf-cs-1", PiiKind::Email, scanned, FindingStatus::Pending},
        {"cb", "ステップ 1", "pf-cb-1", PiiKind::Email, scanned, FindingStatus::Pending},
        {"gone", "ステップ 2", "old", PiiKind::Email, box, FindingStatus::Pending},
    };
    EXPECT_EQ(result->guide_id, "g");
    EXPECT_EQ(result->findings, expected);
    EXPECT_TRUE(result->warnings.empty());
    EXPECT_EQ(ocr.seen.size(), 3u);
    EXPECT_EQ(std::get<model::StepItem>(load("g").items[1].value).captures.front().privacy_findings.front().id,
              "pf-c-1");

    // The same boxes again add nothing, and the guide is not written.
    const std::size_t before = revisions("g");
    const auto again = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->findings, expected);
    EXPECT_EQ(revisions("g"), before);
}

// Each picture is recognised once: scanned again, the guide's pictures are not read unless their
// content changed, and an unchanged picture gets nothing new, however the recogniser would read it
// now. A masked picture is known without being read, less the masked finding.
TEST_F(PrivacyCommandTest, ASecondScanReadsOnlyChangedPicturesAndAddsNothingToTheOthers) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    for (const char* name : {"a", "b", "c"}) guide.items.push_back(step_with({capture_named(name)}));
    // A duplicated step shows the same picture file: read once.
    auto copy = capture_named("a-copy");
    copy.image_file = "images/a.png";
    guide.items.push_back(step_with({copy}));
    store(guide);
    std::uint8_t variant = 0;
    for (const char* name : {"a", "b", "c"}) store_picture(std::string("images/") + name + ".png", picture(++variant));
    ocr.answer = address_lines();
    const auto first = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(ocr.seen.size(), 3u);
    ASSERT_EQ(first->findings.size(), 4u);

    // The recogniser would now read a second address on every picture.
    ocr.answer = address_lines(true);
    const std::size_t revisions_before = revisions("g");
    EXPECT_EQ(scan_guide_privacy(state(), "g")->findings, first->findings);
    EXPECT_EQ(ocr.seen.size(), 3u);
    EXPECT_EQ(revisions("g"), revisions_before);

    // Ignored or masked, a finding stays settled, and the masked picture is not read either.
    ASSERT_TRUE(apply_privacy_mask(state(), "g", "b", {"pf-b-1"}));
    const auto after_mask = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(after_mask);
    EXPECT_EQ(ocr.seen.size(), 3u);
    ASSERT_EQ(after_mask->findings.size(), 4u);
    EXPECT_EQ(after_mask->findings[1].status, FindingStatus::Masked);

    // A picture whose content changed is read again, and only its new finding is added.
    store_picture("images/c.png", picture(++variant));
    const auto after_change = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(after_change);
    EXPECT_EQ(ocr.seen.size(), 4u);
    ASSERT_EQ(after_change->findings.size(), 5u);
    EXPECT_EQ(after_change->findings[3].finding_id, "pf-c-2");
}

// Run from the page, the scan answers when it ends and tells how many of how many pictures it has
// checked, from none to all.
TEST_F(PrivacyCommandTest, ThePagesScanTellsItsProgress) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {step_with({capture_named("a")}), step_with({capture_named("b")})};
    store(guide);
    store_picture("images/a.png", picture(1));
    store_picture("images/b.png", picture(2));
    ocr.answer = address_lines();

    const Answer answer = call_scan("g");
    ASSERT_TRUE(answer.ok) << answer.text;
    EXPECT_NE(answer.text.find("pf-b-1"), std::string::npos);
    const std::vector<std::pair<std::string, std::string>> progress = {
        {"privacy://scan-progress", R"({"guideId":"g","checkedPictures":0,"totalPictures":2})"},
        {"privacy://scan-progress", R"({"guideId":"g","checkedPictures":1,"totalPictures":2})"},
        {"privacy://scan-progress", R"({"guideId":"g","checkedPictures":2,"totalPictures":2})"},
    };
    EXPECT_EQ(shell.app->events, progress);
}

// The scan holds the vault only to read the guide and each picture and to store what it found:
// commands that the window calls while the pictures are recognised are answered at once.
TEST_F(PrivacyCommandTest, CommandsAreAnsweredWhileTheScanRecognises) {
    start_unlocked();
    constexpr std::size_t kPictures = 40;
    store_steps(kPictures);
    auto [scan, task] = start_held_scan();

    EXPECT_TRUE(call("get_guide", R"({"guideId":"g"})").ok);
    EXPECT_TRUE(call("search_guides", R"({"query":"g"})").ok);
    EXPECT_TRUE(call("apply_privacy_mask", R"({"guideId":"g","captureId":"c-2","findingIds":[]})").ok);
    EXPECT_FALSE(shell.answer_to(scan).has_value());  // the scan is still reading

    ocr.let_go();
    task.join();
    const auto findings = at(ok_value(shell.answer_to(scan).value_or(Answer::failure("<no answer>"))), "findings");
    EXPECT_EQ(findings.as<json::Array>().size(), kPictures);
    EXPECT_EQ(ocr.seen.size(), kPictures);
}

// A picture stored anew while the scan reads the old one is read again, and its findings are what
// the new picture shows.
TEST_F(PrivacyCommandTest, APictureRetakenWhileTheScanReadsIsScannedAgain) {
    start_unlocked();
    screen.monitor_list = {platform::MonitorArea{{0, 0, 64, 48}, true}};
    store_steps(1);
    auto [scan, task] = start_held_scan();
    ASSERT_TRUE(call("retake_step_capture",
                     R"({"guideId":"g","stepId":"s-1","captureId":"c-1","keepAnnotations":false,)"
                     R"("scope":{"kind":"full_screen","displayId":"display-1"}})")
                    .ok);
    ocr.let_go();
    task.join();

    ASSERT_TRUE(shell.answer_to(scan).value_or(Answer::failure("")).ok);
    ASSERT_EQ(ocr.seen.size(), 2u);
    EXPECT_EQ(ocr.seen[1].width, 64u);  // the retaken picture
    EXPECT_EQ(stored_capture().privacy_findings.size(), 1u);
}

TEST_F(PrivacyCommandTest, NewFindingsTakeTheNextFreeNumbers) {
    start_unlocked();
    struct Case {
        std::vector<model::PrivacyFinding> stored;
        std::vector<std::string> added;
    };
    // The stored findings lie elsewhere, so the two addresses are new.
    const model::Rect far{40, 40, 4, 4};
    const std::vector<Case> cases = {
        {{finding("pf-c-1", far), finding("pf-c-3", far)}, {"pf-c-4", "pf-c-5"}},
        {{finding("pf-c-2", far)}, {"pf-c-3", "pf-c-4"}},
        {{}, {"pf-c-1", "pf-c-2"}},
        // Same box but another kind: not a duplicate.
        {{finding("x", {2, 2, 20, 10}, PiiKind::Phone)}, {"pf-c-2", "pf-c-3"}},
    };
    ocr.answer = address_lines(true);
    for (const auto& c : cases) {
        store_one_capture(capture_named("c", c.stored));
        ASSERT_TRUE(scan_guide_privacy(state(), "g"));
        std::vector<std::string> added;
        for (const auto& f : stored_capture().privacy_findings) added.push_back(f.id);
        added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(c.stored.size()));
        EXPECT_EQ(added, c.added);
    }
}

TEST(DuplicateFindingTest, OverlapOfThirtyPercentOfTheSmallerBox) {
    const model::Rect stored{0, 0, 10, 10};
    struct Case {
        model::Rect found;
        bool duplicate;
    };
    const Case cases[] = {
        {{7, 0, 10, 10}, true},     // 30 of 100
        {{7.1, 0, 10, 10}, false},  // 29
        {{10, 0, 10, 10}, false},   // touching edges
        {{0, 10, 10, 10}, false},     {{2, 2, 1, 1}, true},       // inside
        {{-50, -50, 200, 200}, true}, {{0, 0, 0, 0}, false},      // no area: no overlap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_duplicate_finding(stored, c.found), c.duplicate) << c.found.x << "," << c.found.w;
    }
}

TEST_F(PrivacyCommandTest, RecognitionFailuresWarnOncePerPictureAndTheLanguagePackOnce) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {step_with({capture_named("a"), capture_named("b")}), step_with({capture_named("c")})};
    store(guide);
    for (const char* name : {"a", "b", "c"}) store_picture(std::string("images/") + name + ".png", picture());

    ocr.answer = unexpected(platform::OcrError{platform::OcrStep::Engine, ""});
    auto result = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->warnings.size(), 1u);
    EXPECT_EQ(result->warnings[0].capture_id, "a");
    EXPECT_EQ(result->warnings[0].step_label, "ステップ 1");
    EXPECT_EQ(result->warnings[0].reason, "ocr_language_pack_missing");
    EXPECT_NE(result->warnings[0].message.find("言語パック"), std::string::npos);

    ocr.answer = unexpected(platform::OcrError{platform::OcrStep::Lines, "broken"});
    result = scan_guide_privacy(state(), "g");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->warnings.size(), 3u);
    EXPECT_EQ(result->warnings[2].step_label, "ステップ 2");
    EXPECT_EQ(result->warnings[2].reason, "ocr_language_pack_missing");
}

TEST_F(PrivacyCommandTest, ScanAndMaskAnswerWithoutAVaultOrAGuide) {
    start_absent();
    EXPECT_EQ(call_scan("g"), Answer::failure("保管庫が利用できません"));
    EXPECT_EQ(call("apply_privacy_mask", R"({"guideId":"g","captureId":"c","findingIds":[]})"),
              Answer::failure("保管庫が利用できません"));
}

TEST_F(PrivacyCommandTest, MaskPixelatesTheFindingsBlocksAndRecordsIt) {
    start_unlocked();
    store_one_capture(capture_named("c", {finding("f1", {12, 12, 12, 12}), finding("f2", {0, 30, 5, 5})}));
    const auto before = zv::image::decode_image(stored_picture("images/c.png")).value();

    const auto masked = apply_privacy_mask(state(), "g", "c", {"f1", "unknown"});
    ASSERT_TRUE(masked) << masked.error();
    const auto after_png = stored_picture("images/c.png");
    const auto after = zv::image::decode_image(after_png).value();
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const bool inside = x >= 12 && x < 24 && y >= 12 && y < 24;
            const std::size_t at = (std::size_t{y} * kSide + x) * 4;
            const bool same = std::equal(&before.pixels[at], &before.pixels[at] + 4, &after.pixels[at]);
            EXPECT_EQ(same, !inside) << x << "," << y;
        }
    }
    EXPECT_EQ(masked->sha256, util::sha256_hex(after_png));
    EXPECT_EQ(*masked, stored_capture());
    ASSERT_EQ(masked->annotations.size(), 1u);
    const auto& annotation = masked->annotations.front();
    EXPECT_EQ(annotation.id, "ann-mask-f1");
    EXPECT_EQ(annotation.kind, "redact");
    EXPECT_EQ(annotation.source, "pii_ocr");
    EXPECT_EQ(annotation.style.method, "mosaic");
    EXPECT_EQ(annotation.geometry.shape, (model::AnnotationGeometry{model::RectShape{12, 12, 12, 12}}.shape));
    EXPECT_EQ(masked->privacy_findings[0].status, FindingStatus::Masked);
    EXPECT_EQ(masked->privacy_findings[0].annotation_id, "ann-mask-f1");
    EXPECT_EQ(masked->privacy_findings[1].status, FindingStatus::Pending);
}

// A guide recorded before labels were masked as they were read: once a finding on a step's picture
// is masked, its sentences that still hold the label as it was recorded lose the label's addresses
// and numbers too. A sentence the user changed stays as written, and so do other steps'.
TEST_F(PrivacyCommandTest, MaskingAFindingMasksTheLabelRecordedFromItsPicture) {
    start_unlocked();
    const auto sentences = [](std::string ja, std::string en, bool edited) {
        return model::StepText{{"ja-JP", {std::move(ja), false}}, {"en-US", {std::move(en), edited}}};
    };
    const std::string contact = "「Contact: taro.yamada@example.co…」をクリックします。";
    model::StepItem step{.id = "s", .action = {.type = "left_click"}};
    step.text = sentences(contact, "Clicked [Tel 03-1234-5678].", false);
    step.captures = {capture_named("c", {finding("f1", {12, 12, 12, 12})})};
    step.sub_steps = {model::SubStepItem{.id = "sub", .action = {.type = "double_click"}}};
    step.sub_steps[0].text = sentences("「hanako@example.jp」をダブルクリックします。", "Clicked [a@b.jp].", true);
    step.sub_steps[0].captures = {capture_named("cs", {finding("f2", {12, 12, 12, 12})})};
    model::StepItem other{.id = "t", .action = {.type = "left_click"}, .text = sentences(contact, "", false)};
    other.captures = {capture_named("ct")};
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {model::GuideItem{step}, model::GuideItem{other}};
    store(guide);
    for (const char* name : {"c", "cs", "ct"}) store_picture(std::string("images/") + name + ".png", picture());

    ASSERT_TRUE(apply_privacy_mask(state(), "g", "c", {}));  // nothing masked: nothing changes
    EXPECT_EQ(std::get<model::StepItem>(load("g").items[0].value).text, step.text);

    ASSERT_TRUE(apply_privacy_mask(state(), "g", "c", {"f1"}));
    ASSERT_TRUE(apply_privacy_mask(state(), "g", "cs", {"f2"}));
    const auto stored = load("g");
    const auto& masked = std::get<model::StepItem>(stored.items[0].value);
    EXPECT_EQ(masked.text, sentences("「Contact: ■■■…」をクリックします。", "Clicked [Tel ■■■].", false));
    EXPECT_EQ(masked.sub_steps[0].text, sentences("「■■■」をダブルクリックします。", "Clicked [a@b.jp].", true));
    EXPECT_EQ(std::get<model::StepItem>(stored.items[1].value).text, other.text);
}

// A step recorded before window titles and control names were masked: once a finding on its picture
// is masked, its target and every sentence the user has not changed lose the addresses the title and
// the name showed, and keep the rest of what they say.
TEST_F(PrivacyCommandTest, MaskingAFindingMasksTheTitleAndControlNameItsStepTookFromTheScreen) {
    start_unlocked();
    const std::string title = "受信トレイ - yuki.sato88@gmail.com - メール";
    const std::string name = "yuki.sato88@gmail.com";
    const auto sentence = [](const std::string& language, const std::string& window, const std::string& control) {
        return capture::describe_click(language, "left_click", window, control, std::string("Button"), 70, 60);
    };
    model::StepItem step{.id = "s", .action = {.type = "left_click"}};
    step.target = model::TargetInfo{.process_name = "mail", .window_title = title, .control_name = name};
    step.text = {{"ja-JP", {sentence("ja-JP", title, name), false}},
                 {"en-US", {sentence("en-US", title, name), false}},
                 {"de-DE", {"Mein Text zu " + name, true}}};
    step.captures = {capture_named("c", {finding("f1", {12, 12, 12, 12})})};
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {model::GuideItem{step}};
    store(guide);
    store_picture("images/c.png", picture());

    ASSERT_TRUE(apply_privacy_mask(state(), "g", "c", {"f1"}));
    const auto masked = std::get<model::StepItem>(load("g").items[0].value);
    const std::string masked_title = "受信トレイ - ■■■ - メール";
    EXPECT_EQ(masked.target,
              (model::TargetInfo{.process_name = "mail", .window_title = masked_title, .control_name = "■■■"}));
    EXPECT_EQ(masked.text.at("ja-JP").instruction, sentence("ja-JP", masked_title, "■■■"));
    EXPECT_EQ(masked.text.at("en-US").instruction, sentence("en-US", masked_title, "■■■"));
    EXPECT_EQ(masked.text.at("de-DE"), step.text.at("de-DE"));
}

// Deleted while its scan reads its pictures, a guide is scanned no further: the scan finishes the
// pictures it has in hand, at most one on each of its threads, and answers as for a guide that is not
// there.
TEST_F(PrivacyCommandTest, AScanStopsSoonAfterItsGuideIsDeleted) {
    start_unlocked();
    constexpr std::size_t kPictures = 40;
    constexpr std::size_t kMostReadAtOnce = 4;
    store_steps(kPictures);
    auto [scan, task] = start_held_scan();
    EXPECT_TRUE(call("delete_guide", R"({"guideId":"g"})").ok);
    ocr.let_go();
    task.join();

    EXPECT_EQ(shell.answer_to(scan), Answer::failure("指定された手順書または画像が見つかりません"));
    EXPECT_LE(ocr.seen.size(), kMostReadAtOnce);
}

// A guide saved over its recording, its scan and the user's edits, then masked: every revision,
// restored, names each picture with its masked hash and its findings as masked, and holds none of
// the masked values in its texts, but for a sentence the user wrote by hand; nor does the search find
// the guide by them elsewhere. The revision list is as before, with the mask's own versions on top, and no
// staged picture is left.
TEST_F(PrivacyCommandTest, EveryRevisionRestoredAfterAMaskShowsNoMaskedValue) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {model::GuideItem{test::mail_window_step("s", capture_of_file("c", "images/c.png"))},
                   model::GuideItem{test::typed_address_step("t", capture_named("ct"))}};
    store_picture("images/c.png", picture(1));
    store_picture("images/ct.png", picture(2));
    int saves = 0;
    const auto save = [&](int times) {
        for (int n = 0; n < times; ++n) {
            guide.metadata.updated_at = "2026-01-01T00:00:" + std::to_string(10 + saves++) + "+00:00";
            store(guide);
        }
    };
    save(4);
    ocr.answer = address_lines();
    ASSERT_TRUE(scan_guide_privacy(state(), "g"));
    guide = load("g");
    save(2);
    const std::string by_hand = "Tragen Sie " + std::string(kTypedAddress) + " ein.";
    std::get<model::StepItem>(guide.items[1].value).text["de-DE"] = {by_hand, true};
    save(3);
    const auto before = list_guide_revisions(state(), "g").value();
    ASSERT_EQ(before.size(), 9u);

    mask_every_finding("g");
    auto revisions = list_guide_revisions(state(), "g").value();
    ASSERT_EQ(revisions.size(), before.size() + 2);
    EXPECT_EQ(std::vector(revisions.begin() + 2, revisions.end()), before);
    // Oldest first: each restore adds a revision, and only those restored already make way for it.
    std::ranges::reverse(revisions);
    for (const auto& revision : revisions) {
        ASSERT_TRUE(restore_guide_revision(state(), "g", revision.revision_id)) << revision.revision_id;
        const auto restored = load("g");
        expect_masked_pictures(restored, revision.revision_id);
        expect_no_address(restored, revision.revision_id);
        // The sentence written by hand keeps the address, and the search finds it there.
        const auto& typed = std::get<model::StepItem>(restored.items[1].value).text;
        if (typed.contains("de-DE")) {
            EXPECT_EQ(typed.at("de-DE").instruction, by_hand);
        } else {
            expect_no_search_hit();
        }
    }
    EXPECT_EQ(test::names_in(dir_ / "local/Zentrovale/vault/captures"),
              (std::vector<std::string>{"c.png.enc", "ct.png.enc"}));
}

// A guide with the most revisions kept: the mask's own version makes the oldest make way, and none
// that made way comes back when the revisions take the masked picture's hash. The oldest left,
// restored, is masked.
TEST_F(PrivacyCommandTest, AMaskAtTheMostRevisionsKeptBringsNoneBack) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {model::GuideItem{test::mail_window_step("s", capture_of_file("c", "images/c.png"))}};
    store_picture("images/c.png", picture());
    for (std::size_t n = 0; n <= storage::kKeptRevisions; ++n) {
        guide.metadata.updated_at = "2026-01-01T00:00:" + std::to_string(10 + n) + "+00:00";
        store(guide);
    }
    ocr.answer = address_lines();
    ASSERT_TRUE(scan_guide_privacy(state(), "g"));
    const auto before = list_guide_revisions(state(), "g").value();
    ASSERT_EQ(before.size(), storage::kKeptRevisions);

    mask_every_finding("g");
    // The mask's own version takes the place of the oldest; the others stay.
    const auto after = list_guide_revisions(state(), "g").value();
    ASSERT_EQ(after.size(), storage::kKeptRevisions);
    const auto oldest_left = before.end() - 2;
    for (auto kept = before.begin(); kept <= oldest_left; ++kept) {
        EXPECT_NE(std::ranges::find(after, *kept), after.end()) << kept->revision_id;
    }
    ASSERT_TRUE(restore_guide_revision(state(), "g", oldest_left->revision_id));
    const auto restored = load("g");
    expect_masked_pictures(restored, "oldest");
    expect_no_address(restored, "oldest");
}

// The masked picture is shown elsewhere too: by a duplicated step of the guide, by another guide and
// its revision, and by the recovery copy. Each takes the masked picture's hash and the finding as
// masked, and its step loses the address from its texts. The other guide keeps its place in the
// library, and the search no longer finds it by the address.
TEST_F(PrivacyCommandTest, EveryCopyShowingAMaskedPictureFollowsTheMask) {
    start_unlocked();
    store_picture("images/c.png", picture());
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {model::GuideItem{test::mail_window_step("s", capture_of_file("c", "images/c.png"))},
                   model::GuideItem{test::mail_window_step("copy", capture_of_file("c-copy", "images/c.png"))}};
    store(guide);
    model::GuideDocument other;
    other.guide_id = "h";
    other.items = {model::GuideItem{test::mail_window_step("h", capture_of_file("ch", "images/c.png"))}};
    store(other);
    store(other);
    model::GuideDocument unrelated;
    unrelated.guide_id = "k";
    store(unrelated);
    other.guide_id = "recording";
    {
        auto vault = state().vault_handle->lock();
        ASSERT_TRUE(storage::store_recovery_session(**vault, other));
    }
    // The library as it lists the guides the mask does not store.
    const auto others_listed = [&] {
        auto listed = list_guides(state()).value();
        std::erase_if(listed, [](const model::GuideListItem& item) { return item.guide_id == "g"; });
        return listed;
    };
    const auto library = others_listed();
    ocr.answer = address_lines();
    ASSERT_TRUE(scan_guide_privacy(state(), "g"));

    const auto masked = apply_privacy_mask(state(), "g", "c", {"pf-c-1"});
    ASSERT_TRUE(masked) << masked.error();
    EXPECT_EQ(masked->image_file, "images/c.png");
    EXPECT_NE(stored_picture("images/c.png"), picture());
    const auto other_revision = list_guide_revisions(state(), "h").value().front().revision_id;
    auto recovery_copy = [&] { return storage::load_recovery_session(**state().vault_handle->lock()).value(); }();
    EXPECT_EQ(others_listed(), library);
    expect_no_search_hit();
    ASSERT_TRUE(restore_guide_revision(state(), "h", other_revision));
    for (const auto& [where, copy] :
         {std::pair{"guide", load("g")}, {"other guide", load("h")}, {"recovery copy", recovery_copy}}) {
        expect_masked_pictures(copy, where);
        expect_no_address(copy, where);
    }
    EXPECT_EQ(std::get<model::StepItem>(load("h").items[0].value).captures[0].privacy_findings[0].annotation_id,
              "ann-mask-pf-ch-1");
}

// The editor saves a document from its edit history taken before a mask (undo, then an edit), and
// then one from before a step was deleted, masked since: each is stored over the masked pictures,
// their findings masked, its texts masked but for a sentence the user wrote by hand.
TEST_F(PrivacyCommandTest, ADocumentTakenBeforeAMaskIsStoredMasked) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.items = {model::GuideItem{test::mail_window_step("s", capture_of_file("c", "images/c.png"))},
                   model::GuideItem{test::typed_address_step("t", capture_named("ct"))}};
    store(guide);
    store_picture("images/c.png", picture(1));
    store_picture("images/ct.png", picture(2));
    ocr.answer = address_lines();
    ASSERT_TRUE(scan_guide_privacy(state(), "g"));
    auto earlier = load("g");
    const std::string by_hand = "Schreiben Sie an " + std::string(kMailAddress) + ".";
    std::get<model::StepItem>(earlier.items[0].value).text["de-DE"] = {by_hand, true};

    mask_every_finding("g");
    ASSERT_TRUE(save_guide(state(), earlier));
    const auto check = [&](const std::string& where) {
        const auto stored = load("g");
        expect_masked_pictures(stored, where);
        expect_no_address(stored, where);
        EXPECT_EQ(std::get<model::StepItem>(stored.items[0].value).text.at("de-DE").instruction, by_hand) << where;
    };
    check("undone mask");

    auto without_typing = load("g");
    without_typing.items.pop_back();
    ASSERT_TRUE(save_guide(state(), without_typing));
    ASSERT_TRUE(save_guide(state(), earlier));
    check("undone deletion");
}

TEST_F(PrivacyCommandTest, MaskReachesSubStepsAndRefusesUnknownCaptures) {
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::SubStep, FindingStatus::Pending));
    store_picture("images/cap-1.png", picture());
    const auto masked = apply_privacy_mask(state(), "g", "cap-1", {"f-1"});
    ASSERT_TRUE(masked) << masked.error();
    EXPECT_EQ(masked->privacy_findings.front().status, FindingStatus::Masked);
    EXPECT_EQ(apply_privacy_mask(state(), "g", "cap-2", {}).error(), "画像が見つかりません");
}

// A capture carries as many annotations as a person may draw and a mask over each of its 60
// findings: the masks are the program's own, so the guide still saves, exports as a package and
// imports again. One more drawn annotation is refused by the save and by the import, naming what was
// drawn.
TEST_F(PrivacyCommandTest, MasksOverFindingsNeverPutAGuidePastTheAnnotationLimit) {
    start_unlocked();
    std::vector<model::PrivacyFinding> findings;
    std::vector<std::string> ids;
    for (int i = 0; i < 60; ++i) {
        findings.push_back(finding("f" + std::to_string(i), {i % 8 * 6.0, i / 8 * 6.0, 5, 5}));
        ids.push_back(findings.back().id);
    }
    auto capture = capture_named("c", std::move(findings));
    model::AnnotationItem box{.id = "ann-box", .kind = "box", .source = "manual"};
    box.geometry.shape = model::RectShape{1, 1, 10, 10};
    capture.annotations.assign(model::kMostAnnotationsPerCapture, box);
    store_one_capture(std::move(capture));
    ASSERT_TRUE(apply_privacy_mask(state(), "g", "c", ids));
    auto guide = load("g");
    ASSERT_EQ(stored_capture().annotations.size(), model::kMostAnnotationsPerCapture + 60);

    const auto save = [&](const model::GuideDocument& saved) {
        return call("save_guide", R"({"guide":)" + model::write_guide_json(saved) + "}");
    };
    const std::string output = (dir_ / "masked.zvale").string();
    const auto export_and_import = [&] {
        const auto exported =
            call("export_guide",
                 R"({"guideId":"g","format":"zvale","outputPath":")" + output +
                     R"(","options":{"includeCheckboxes":false,"encryptZvale":false},"privacyCheckToken":")" +
                     guide_token("g") + R"("})");
        EXPECT_TRUE(exported.ok) << exported.text;
        return call("import_zvale_file", R"({"filePath":")" + output + R"("})");
    };
    ASSERT_TRUE(save(guide).ok);
    const auto imported = export_and_import();
    ASSERT_TRUE(imported.ok) << imported.text;
    const auto copy = load(text_at(ok_value(imported), "guideId"));
    EXPECT_EQ(std::get<model::StepItem>(copy.items.front().value).captures.front().annotations.size(),
              model::kMostAnnotationsPerCapture + 60);

    // One more that a person drew: a redaction that no finding names as its mask, or a box under the
    // name of a finding's mask.
    const std::string refusal = "画像 1 枚の注釈が多すぎます（201 件、上限 200 件）";
    for (const model::AnnotationItem& drawn : {model::AnnotationItem{.id = "ann-mask-f99", .kind = "redact"},
                                               model::AnnotationItem{.id = "ann-mask-f0", .kind = "box"}}) {
        auto over = guide;
        std::get<model::StepItem>(over.items.front().value).captures.front().annotations.push_back(drawn);
        EXPECT_EQ(save(over), Answer::failure(refusal)) << drawn.kind;
    }
    std::get<model::StepItem>(guide.items.front().value).captures.front().annotations.push_back(box);
    store(guide);  // as a guide stored before the limit was kept
    const auto refused = export_and_import();
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.ends_with(refusal)) << refused.text;
}

TEST_F(PrivacyCommandTest, AFindingWhosePictureCannotBePixelatedStaysPending) {
    start_unlocked();
    store_one_capture(capture_named("c", {finding("f1")}));
    const std::vector<std::uint8_t> not_a_picture = {1, 2, 3};
    store_picture("images/c.png", not_a_picture);
    const auto masked = apply_privacy_mask(state(), "g", "c", {"f1"});
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->privacy_findings.front().status, FindingStatus::Pending);
    EXPECT_TRUE(masked->annotations.empty());

    // Without any stored picture, likewise.
    store_one_capture(capture_named("c", {finding("f1")}));
    {
        auto vault = state().vault_handle->lock();
        std::filesystem::remove(storage::capture_file_path(**vault, "images/c.png"));
    }
    EXPECT_EQ(apply_privacy_mask(state(), "g", "c", {"f1"})->privacy_findings.front().status, FindingStatus::Pending);
}

TEST_F(PrivacyCommandTest, AMaskedPictureThatCannotBeStoredFailsTheCommand) {
    start_unlocked();
    store_one_capture(capture_named("c", {finding("f1")}));
    const auto original = stored_picture("images/c.png");
    Result<model::CaptureItem, std::string> masked = model::CaptureItem{};
    {
        test::FileSizeLimit full_disk(16);
        masked = apply_privacy_mask(state(), "g", "c", {"f1"});
    }
    ASSERT_FALSE(masked);
    EXPECT_FALSE(masked.error().empty());
    EXPECT_EQ(stored_picture("images/c.png"), original);
    EXPECT_EQ(stored_capture().privacy_findings.front().status, FindingStatus::Pending);
}

}  // namespace
}  // namespace zv::commands
