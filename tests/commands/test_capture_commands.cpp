#include <filesystem>
#include <map>
#include <random>
#include <regex>

#include "export_fixture.hpp"
#include "image/image_codec.hpp"
#include "json/writer.hpp"
#include "storage/capture_images.hpp"
#include "storage/vault_paths.hpp"
#include "support/file_size_limit.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

constexpr std::string_view kFullScreen = R"({"kind":"full_screen","displayId":"display-1"})";
const std::string kVaultUnavailable = "保管庫が利用できません";

class CaptureCommandTest : public ExportCommandTest {
protected:
    void SetUp() override {
        ExportCommandTest::SetUp();
        screen.monitor_list = {platform::MonitorArea{{0, 0, 64, 48}, true}};
    }

    std::vector<std::uint8_t> stored_picture(const std::string& image_file) {
        auto vault = state().vault_handle->lock();
        auto bytes = storage::load_capture_image(**vault, image_file);
        return bytes ? std::move(bytes).value() : std::vector<std::uint8_t>{};
    }
    void store_picture(const std::string& image_file, std::span<const std::uint8_t> bytes) {
        auto vault = state().vault_handle->lock();
        ASSERT_TRUE(storage::store_capture_image(**vault, image_file, bytes));
    }
    // What the editor shows for the first capture of the first item of the stored guide; nothing
    // when its picture cannot be loaded.
    std::vector<std::uint8_t> shown_picture(const std::string& guide_id);
};

std::vector<std::uint8_t> data_url_bytes(const std::string& url) {
    const std::string prefix = "data:image/png;base64,";
    EXPECT_EQ(url.rfind(prefix, 0), 0u);
    return util::decode_base64_strict(std::string_view(url).substr(prefix.size()))
        .value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> CaptureCommandTest::shown_picture(const std::string& guide_id) {
    const auto guide = ok_value(call("get_guide", R"({"guideId":")" + guide_id + "\"}"));
    const auto& capture = at(at(guide, "items").as<json::Array>().front(), "captures").as<json::Array>().front();
    const auto url = call("get_capture_image_data_url", R"({"imageFile":")" + text_at(capture, "imageFile") + "\"}");
    return url.ok ? data_url_bytes(json::parse_value(url.text)->as<std::string>()) : std::vector<std::uint8_t>{};
}

TEST_F(CaptureCommandTest, SingleScreenshotIsStoredAndAnsweredAsADataUrl) {
    start_unlocked();
    const auto result = ok_value(call("capture_single_screenshot", R"({"scope":)" + std::string(kFullScreen) + "}"));
    const std::string id = text_at(result, "captureId");
    EXPECT_TRUE(
        std::regex_match(id, std::regex("single-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(at(result, "width").as<std::uint64_t>(), 64u);
    EXPECT_EQ(at(result, "height").as<std::uint64_t>(), 48u);
    const auto png = data_url_bytes(text_at(result, "imageDataUrl"));
    EXPECT_EQ(image::decode_image(png)->width, 64u);
    EXPECT_EQ(stored_picture("images/" + id + ".png"), png);
}

TEST_F(CaptureCommandTest, ScreenshotWithoutAnUnlockedVaultIsOnlyAnswered) {
    start();  // not set up
    const auto result = ok_value(call("capture_single_screenshot", R"({"scope":)" + std::string(kFullScreen) + "}"));
    EXPECT_FALSE(data_url_bytes(text_at(result, "imageDataUrl")).empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "local/Zentrovale/vault/captures"));
}

TEST_F(CaptureCommandTest, ScreenshotFailuresAreTheCapturesOwn) {
    start_unlocked();
    EXPECT_EQ(call("capture_single_screenshot", R"({"scope":{"kind":"window","windowHandle":"hwnd-x","title":""}})"),
              Answer::failure("無効なウィンドウハンドルです"));
    EXPECT_EQ(call("capture_scrolling_screenshot", R"({"scope":)" + std::string(kFullScreen) + R"(,"maxScrolls":-1})")
                  .text.rfind("invalid args `maxScrolls`", 0),
              0u);
}

TEST_F(CaptureCommandTest, ScrollingScreenshotOfAStillScreenIsOneFrame) {
    start_unlocked();
    const auto result = ok_value(call("capture_scrolling_screenshot", R"({"scope":)" + std::string(kFullScreen) + "}"));
    EXPECT_EQ(text_at(result, "captureId").rfind("scroll-", 0), 0u);
    EXPECT_EQ(at(result, "height").as<std::uint64_t>(), 48u);
    EXPECT_EQ(wheel.turns, std::vector<unsigned>{3});
}

TEST_F(CaptureCommandTest, DesktopCleanModeReportsWhetherIconsWereFound) {
    start();
    EXPECT_EQ(call("set_desktop_clean_mode", R"({"hideIcons":true})"), Answer::success(R"({"applied":false})"));
    windows.icon_view = 77;
    EXPECT_EQ(call("set_desktop_clean_mode", R"({"hideIcons":true})"), Answer::success(R"({"applied":true})"));
    EXPECT_EQ(call("set_desktop_clean_mode", R"({"hideIcons":false})"), Answer::success(R"({"applied":true})"));
    EXPECT_EQ(windows.shown_calls, (std::vector<std::pair<std::uint64_t, bool>>{{77, false}, {77, true}}));
}

TEST_F(CaptureCommandTest, CaptureTargetsListDisplaysAndWindows) {
    start();
    windows.windows = {{5, true, "エディタ", platform::WindowRect{10, 20, 300, 200}, 0},
                       {6, true, "", platform::WindowRect{0, 0, 300, 200}, 0}};
    EXPECT_EQ(call("list_capture_targets"),
              Answer::success(R"({"displays":[{"id":"display-1","x":0,"y":0,"width":64,"height":48,)"
                              R"("scale":1.0,"primary":true}],"windows":[{"handle":"hwnd-5","title":"エディタ",)"
                              R"("processName":"unknown.exe","rect":{"x":10.0,"y":20.0,"w":300.0,"h":200.0}}]})"));
}

TEST_F(CaptureCommandTest, PreviewBorderFramesTheRectangle) {
    start();
    EXPECT_EQ(call("hide_capture_preview_border"), Answer::success("null"));
    EXPECT_EQ(call("show_capture_preview_border", R"({"rect":{"x":-1920.4,"y":10,"w":5,"h":0}})"),
              Answer::success("null"));
    EXPECT_EQ(border.calls, (std::vector<std::optional<platform::WindowRect>>{
                                std::nullopt, platform::WindowRect{-1920, 10, 16, 16}}));
}

TEST_F(CaptureCommandTest, TextOfAStoredPicture) {
    start_unlocked();
    const auto png = image::encode_png({2, 2, std::vector<std::uint8_t>(16, 255)}).value();
    store_picture("images/p.png", png);
    ocr.answer = std::vector<platform::OcrTextLine>{{"mail a@b.jp", {{"mail", platform::OcrBox{1, 2, 3, 4}}}}};
    EXPECT_EQ(call_task("extract_text_from_capture", R"({"imageFile":"images/p.png"})"),
              Answer::success(
                  R"({"lines":[{"text":"mail a@b.jp","rect":{"x":1.0,"y":2.0,"w":3.0,"h":4.0}}],"warning":null})"));
    EXPECT_EQ(call_task("extract_text_from_capture", R"({"imageFile":"images/none.png"})"),
              Answer::failure("指定された手順書または画像が見つかりません"));
}

TEST_F(CaptureCommandTest, TextNeedsTheVault) {
    start_absent();
    EXPECT_EQ(call_task("extract_text_from_capture", R"({"imageFile":"images/p.png"})"),
              Answer::failure(kVaultUnavailable));
}

// A guide whose top-level step "s" holds "cap-1" (annotated, with a finding) and whose sub-step
// holds "cap-sub".
model::GuideDocument retake_guide() {
    auto guide = guide_with_capture("g", CapturePlace::TopLevelStep, model::FindingStatus::Masked);
    auto& step = std::get<model::StepItem>(guide.items.front().value);
    step.id = "s";
    step.captures.front().annotations.push_back(model::AnnotationItem{"ann-1", "box", "manual", {}, {}, {}});
    step.sub_steps.push_back(model::SubStepItem{});
    step.sub_steps.back().captures.push_back(capture_with_finding("cap-sub", model::FindingStatus::Pending));
    return guide;
}

std::string retake_arguments(std::string_view step, std::string_view capture, bool keep,
                             std::string_view scope = kFullScreen) {
    return R"({"guideId":"g","stepId":")" + std::string(step) + R"(","captureId":")" + std::string(capture) +
           R"(","scope":)" + std::string(scope) + R"(,"keepAnnotations":)" + (keep ? "true" : "false") + "}";
}

// The pattern of the file a retake of `capture_id` stores its picture under: one of its own.
std::regex retaken_file(std::string_view capture_id) {
    return std::regex("images/" + std::string(capture_id) +
                      "-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}\\.png");
}

// The new picture goes to a file of its own, which the stored guide names with the picture's hash
// and size; the old picture stays for the revision that shows it.
TEST_F(CaptureCommandTest, RetakeReplacesThePictureAndDropsFindings) {
    start_unlocked();
    for (const bool keep : {false, true}) {
        store(retake_guide());
        store_picture("images/cap-1.png", std::vector<std::uint8_t>{1, 2, 3});
        const Answer answer = call("retake_step_capture", retake_arguments("s", "cap-1", keep));
        ASSERT_TRUE(answer.ok) << answer.text;
        const auto stored = load("g");
        const auto& capture = std::get<model::StepItem>(stored.items.front().value).captures.front();
        EXPECT_TRUE(std::regex_match(capture.image_file, retaken_file("cap-1"))) << capture.image_file;
        EXPECT_EQ(capture.sha256, util::sha256_hex(stored_picture(capture.image_file)));
        EXPECT_EQ(stored_picture("images/cap-1.png"), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(capture.width, 64u);
        EXPECT_EQ(capture.height, 48u);
        EXPECT_TRUE(capture.privacy_findings.empty());
        EXPECT_EQ(capture.annotations.size(), keep ? 1u : 0u);
        EXPECT_EQ(answer.text.rfind(R"({"id":"s")", 0), 0u) << answer.text;  // the step as stored
        EXPECT_NE(answer.text.find(capture.sha256), std::string::npos);
    }
}

// After a retake, undo in the editor (which saves the version before it again) and restoring the
// revision saved before the retake both show the step's earlier picture; redo shows the new one.
TEST_F(CaptureCommandTest, UndoAndRestoringTheRevisionBeforeARetakeShowTheEarlierPicture) {
    start_unlocked();
    const std::vector<std::uint8_t> earlier = {1, 2, 3};
    for (const std::string back : {"undo", "restore"}) {
        const auto before = retake_guide();
        store(before);
        store_picture("images/cap-1.png", earlier);
        ASSERT_TRUE(call("retake_step_capture", retake_arguments("s", "cap-1", true)).ok);
        const auto retaken = ok_value(call("get_guide", R"({"guideId":"g"})"));
        const auto newer = shown_picture("g");
        ASSERT_FALSE(newer.empty());
        if (back == "undo") {
            ASSERT_TRUE(call("save_guide", R"({"guide":)" + model::write_guide_json(before) + "}").ok);
        } else {
            const auto rows = ok_value(call("list_guide_revisions", R"({"guideId":"g"})"));
            const auto before_retake = text_at(rows.as<json::Array>().front(), "revisionId");
            ASSERT_TRUE(call("restore_guide_revision", R"({"guideId":"g","revisionId":")" + before_retake + "\"}").ok);
        }
        EXPECT_EQ(shown_picture("g"), earlier) << back;
        ASSERT_TRUE(call("save_guide", R"({"guide":)" + json::write_value(retaken) + "}").ok);  // redo
        EXPECT_EQ(shown_picture("g"), newer) << back;
    }
}

// A PNG of noise, which no picture format makes much smaller.
std::vector<std::uint8_t> noise_png(std::uint32_t width, std::uint32_t height) {
    image::RgbaImage noise{width, height, {}};
    std::mt19937 random(81);
    for (std::uint32_t i = 0; i < width * height * 3; ++i) {
        noise.pixels.push_back(static_cast<std::uint8_t>(random()));
        if (i % 3 == 2) noise.pixels.push_back(255);
    }
    return image::encode_png(noise).value();
}

// The bytes of the files in `folder` and below.
std::uintmax_t bytes_below(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    return total;
}

// A retake, 25 saves, then the document from before the retake saved again, as undo and an edit in
// the editor do it: the step shows its earlier picture byte for byte, and so does what reads it
// after redo and another save: restoring that document from the revision list, every export format
// that shows pictures, and the import of the exported package.
TEST_F(CaptureCommandTest, TheDocumentFromBeforeARetakeKeepsItsPictureThrough25Saves) {
    clock.step_after_read = std::chrono::milliseconds(1);  // each revision in a millisecond of its own
    start_unlocked();
    auto before = retake_guide();
    std::get<model::StepItem>(before.items.front().value).sub_steps.front().captures.front().privacy_findings.clear();
    store(before);
    const auto earlier = noise_png(160, 120);
    store_picture("images/cap-1.png", earlier);
    store_picture("images/cap-sub.png", noise_png(16, 12));
    ASSERT_TRUE(call("retake_step_capture", retake_arguments("s", "cap-1", true)).ok);
    auto retaken = load("g");
    const auto save = [&](const model::GuideDocument& guide) {
        ASSERT_TRUE(call("save_guide", R"({"guide":)" + model::write_guide_json(guide) + "}").ok);
    };
    for (int edit = 1; edit <= 25; ++edit) {
        retaken.metadata.title["ja-JP"] = "編集 " + std::to_string(edit);
        save(retaken);
    }
    save(before);
    EXPECT_EQ(shown_picture("g"), earlier);
    save(retaken);
    const auto rows = ok_value(call("list_guide_revisions", R"({"guideId":"g"})"));
    const auto undone = text_at(rows.as<json::Array>().front(), "revisionId");
    ASSERT_TRUE(call("restore_guide_revision", R"({"guideId":"g","revisionId":")" + undone + "\"}").ok);
    EXPECT_EQ(shown_picture("g"), earlier);

    // Every export that shows pictures holds this one: a picture the vault lost would leave each
    // export smaller by a good part of its size (or fail it), as exporting once it is gone shows.
    const std::vector<std::string> formats = {"pdf",       "docx",       "xlsx",      "pptx",  "gif",
                                              "html",      "markdown",   "html_demo", "zvale", "problem_report_zip",
                                              "scorm_1_2", "scorm_2004", "png",       "jpeg",  "json"};
    // The bytes each format's export writes; none for one that fails.
    const auto export_each = [&](const std::string& run) {
        std::map<std::string, std::uintmax_t> sizes;
        for (const auto& format : formats) {
            const auto folder = dir_ / run / format;
            std::filesystem::create_directories(folder);
            const auto answer = call("export_guide", R"({"guideId":"g","format":")" + format + R"(","outputPath":")" +
                                                         (folder / ("guide." + format)).string() +
                                                         R"(","options":{"includeCheckboxes":false,)"
                                                         R"("encryptZvale":false},"privacyCheckToken":")" +
                                                         guide_token("g") + "\"}");
            sizes[format] = answer.ok ? bytes_below(folder) : 0;
        }
        return sizes;
    };
    const auto with_picture = export_each("with");
    const auto imported =
        call("import_zvale_file", R"({"filePath":")" + (dir_ / "with/zvale/guide.zvale").string() + "\"}");
    ASSERT_TRUE(imported.ok) << imported.text;
    EXPECT_EQ(shown_picture(text_at(ok_value(imported), "guideId")), earlier);

    std::filesystem::remove(dir_ / "local/Zentrovale/vault/captures" / storage::capture_file_name("images/cap-1.png"));
    const auto without_picture = export_each("without");
    for (const auto& format : formats) {
        EXPECT_GT(with_picture.at(format), without_picture.at(format) + earlier.size() / 16) << format;
    }
}

// A guide that cannot be stored (a full disk) keeps its picture: the new one goes, and the guide
// and the picture it names still match.
TEST_F(CaptureCommandTest, ARetakeWhoseGuideCannotBeStoredLeavesTheGuideAndItsPicture) {
    start_unlocked();
    auto guide = retake_guide();
    guide.metadata.title = {{"ja-JP", std::string(256 << 10, 'x')}};  // far larger than any picture
    store(guide);
    const std::vector<std::uint8_t> picture = {1, 2, 3};
    store_picture("images/cap-1.png", picture);
    const auto captures = test::names_in(dir_ / "local/Zentrovale/vault/captures");
    Answer answer;
    {
        test::FileSizeLimit full_disk(64 << 10);
        answer = call("retake_step_capture", retake_arguments("s", "cap-1", false));
    }
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(load("g").items, guide.items);
    EXPECT_EQ(stored_picture("images/cap-1.png"), picture);
    EXPECT_EQ(test::names_in(dir_ / "local/Zentrovale/vault/captures"), captures);
}

// Stores the retake guide with a copy of step "s" ("s-copy", capture "cap-1-copy") that shows the
// same picture file; returns that picture.
class DuplicatedStepRetakeTest : public CaptureCommandTest {
protected:
    std::vector<std::uint8_t> store_step_and_its_copy() {
        auto guide = retake_guide();
        auto copy = std::get<model::StepItem>(guide.items.front().value);
        copy.id = "s-copy";
        copy.captures.front().id = "cap-1-copy";
        guide.items.push_back(model::GuideItem{copy});
        store(guide);
        const std::vector<std::uint8_t> original = {1, 2, 3};
        store_picture("images/cap-1.png", original);
        return original;
    }
};

// A duplicated step shows its original's picture file: retaking either one's picture gives it a file
// of its own and leaves the other's picture as it was.
TEST_F(DuplicatedStepRetakeTest, RetakeOfAStepOrItsCopyLeavesTheOthersPicture) {
    struct Case {
        std::string step;
        std::string capture;
        std::size_t retaken;  // item of the retaken step; the other is 1 - retaken
    };
    start_unlocked();
    for (const auto& [step, capture_id, retaken_item] : {Case{"s-copy", "cap-1-copy", 1}, Case{"s", "cap-1", 0}}) {
        const auto original = store_step_and_its_copy();
        ASSERT_TRUE(call("retake_step_capture", retake_arguments(step, capture_id, true)).ok);
        const auto stored = load("g");
        const auto& retaken = std::get<model::StepItem>(stored.items.at(retaken_item).value).captures.front();
        EXPECT_TRUE(std::regex_match(retaken.image_file, retaken_file(capture_id))) << retaken.image_file;
        EXPECT_EQ(retaken.sha256, util::sha256_hex(stored_picture(retaken.image_file)));
        EXPECT_EQ(stored_picture("images/cap-1.png"), original);
        const auto& other = std::get<model::StepItem>(stored.items.at(1 - retaken_item).value).captures.front();
        EXPECT_EQ(other.image_file, "images/cap-1.png");
    }
}

TEST_F(CaptureCommandTest, RetakeOfWhatIsNotATopLevelCapture) {
    start_unlocked();
    const auto guide = retake_guide();
    store(guide);
    EXPECT_EQ(call("retake_step_capture", retake_arguments("nope", "cap-1", false)),
              Answer::failure("ステップが見つかりません"));
    // A sub-step's capture is not the step's own: nothing changes, the guide is stored again.
    ASSERT_TRUE(call("retake_step_capture", retake_arguments("s", "cap-sub", false)).ok);
    EXPECT_EQ(load("g").items, guide.items);
    EXPECT_TRUE(stored_picture("images/cap-sub.png").empty());
}

TEST_F(CaptureCommandTest, RetakeCapturesBeforeItLooksAtTheVault) {
    start_absent();
    EXPECT_EQ(call("retake_step_capture",
                   retake_arguments("s", "cap-1", false, R"({"kind":"window","windowHandle":"hwnd-9","title":""})")),
              Answer::failure("ウィンドウの位置を取得できませんでした"));
    EXPECT_EQ(call("retake_step_capture", retake_arguments("s", "cap-1", false)), Answer::failure(kVaultUnavailable));
}

TEST_F(CaptureCommandTest, RegionSelectionRunsTheSelectorBesideTheLoop) {
    start();
    overlay.script = {{platform::OverlayInputKind::LeftDown, 10, 20}, {platform::OverlayInputKind::LeftUp, 110, 70}};
    const auto selection = shell.call("select_region_interactive");
    EXPECT_FALSE(shell.answer_to(selection).has_value());
    ASSERT_TRUE(call("get_runtime_mode_info").ok);  // answered while the selection waits
    shell.app->run_tasks();
    EXPECT_EQ(shell.answer_to(selection), Answer::success(R"({"x":10.0,"y":20.0,"w":100.0,"h":50.0})"));
    EXPECT_EQ(border.calls, (std::vector<std::optional<platform::WindowRect>>{std::nullopt, std::nullopt}));

    overlay.script = {{platform::OverlayInputKind::Escape, 0, 0}};
    const auto cancelled = shell.call("select_region_interactive");
    shell.app->run_tasks();
    EXPECT_EQ(shell.answer_to(cancelled), Answer::success("null"));
}

}  // namespace
}  // namespace zv::commands
