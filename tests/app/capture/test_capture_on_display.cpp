// The capture and privacy commands through the headless host on a private display, with the
// system's own text recognition.

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "app/recording/host_session.hpp"
#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"
#include "model/capture_walk.hpp"
#include "model/guide.hpp"
#include "storage/storage_name.hpp"
#include "support/drawn_text.hpp"
#include "support/hang_guard.hpp"
#include "support/temp_folder.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

// Last: Xlib defines macros such as None and Bool that clash with other headers.
#include <X11/Xlib.h>

#include "support/x11_input_grab.hpp"

namespace zv::app::test {
namespace {

std::vector<std::uint8_t> data_url_bytes(const std::string& url) {
    const std::string prefix = "data:image/png;base64,";
    if (url.rfind(prefix, 0) != 0) return {};
    return util::decode_base64_strict(std::string_view(url).substr(prefix.size()))
        .value_or(std::vector<std::uint8_t>{});
}

class CaptureOnDisplayTest : public zv::test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on the test display";
        host.emplace(host_variables(dir_));
        ASSERT_TRUE(host->running());
        ASSERT_TRUE(at(host->call("complete_initial_setup"), "ok").is<json::Object>());
    }
    void TearDown() override { host.reset(); }

    std::string picture_url(const std::string& image_file) {
        const json::Value url =
            at(host->call("get_capture_image_data_url", R"({"imageFile":")" + image_file + "\"}"), "ok");
        return url.is<std::string>() ? url.as<std::string>() : std::string();
    }
    // A guide of one step whose picture shows a letter, imported from a folder; its id.
    std::string import_letter_guide() {
        std::filesystem::create_directories(dir_ / "pictures");
        const auto drawn = zv::test::draw_text_picture(200, 100, {{"A", 10, 10, 30}});
        std::ofstream(dir_ / "pictures/001.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(drawn.png.data()), static_cast<std::streamsize>(drawn.png.size()));
        return text_at(at(host->call("import_image_folder_cmd", R"({"folderPath":")" + (dir_ / "pictures").string() +
                                                                    R"(","title":"取込","language":"ja-JP"})"),
                          "ok"),
                       "guideId");
    }
    bool save(const model::GuideDocument& guide) {
        return at(host->call("save_guide", R"({"guide":)" + model::write_guide_json(guide) + "}"), "ok")
            .is<json::Object>();
    }
    bool retake(const std::string& guide_id, const model::StepItem& step) {
        return at(host->call("retake_step_capture", R"({"guideId":")" + guide_id + R"(","stepId":")" + step.id +
                                                        R"(","captureId":")" + step.captures.front().id +
                                                        R"(","keepAnnotations":false,"scope":)" + std::string(kCorner) +
                                                        "}"),
                  "ok")
            .is<json::Object>();
    }

    // A small region of the screen.
    static constexpr std::string_view kCorner =
        R"({"kind":"region","displayId":"display-1","rect":{"x":0,"y":0,"w":50,"h":40}})";
    std::filesystem::path captures() const { return dir_ / "local/Zentrovale/vault/captures"; }

    std::optional<HostSession> host;
};

TEST_F(CaptureOnDisplayTest, SingleScreenshotIsStoredAndReadBackByItsImageName) {
    const json::Value shot =
        at(host->call("capture_single_screenshot",
                      R"({"scope":{"kind":"region","displayId":"display-1","rect":{"x":10,"y":20,"w":300,"h":200}}})"),
           "ok");
    const std::string id = text_at(shot, "captureId");
    ASSERT_EQ(id.rfind("single-", 0), 0u) << id;
    EXPECT_EQ(at(shot, "width").as<std::uint64_t>(), 300u);
    const std::string url = text_at(shot, "imageDataUrl");
    EXPECT_FALSE(data_url_bytes(url).empty());
    EXPECT_EQ(picture_url("images/" + id + ".png"), url);
}

TEST_F(CaptureOnDisplayTest, ScanFindsAnAddressAndTheMaskChangesExactlyItsBlocks) {
    const auto drawn = zv::test::draw_text_picture(720, 160, {{"taro.yamada@example.com", 40, 50, 36}});
    std::filesystem::create_directories(dir_ / "pictures");
    std::ofstream(dir_ / "pictures/001.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(drawn.png.data()), static_cast<std::streamsize>(drawn.png.size()));
    const json::Value guide =
        at(host->call("import_image_folder_cmd",
                      R"({"folderPath":")" + (dir_ / "pictures").string() + R"(","title":"取込","language":"ja-JP"})"),
           "ok");
    const std::string guide_id = text_at(guide, "guideId");
    ASSERT_FALSE(guide_id.empty());

    const json::Value scan = at(host->call("scan_guide_privacy", R"({"guideId":")" + guide_id + "\"}"), "ok");
    ASSERT_TRUE(at(scan, "findings").is<json::Array>()) << "no scan result";
    const auto& findings = at(scan, "findings").as<json::Array>();
    ASSERT_EQ(findings.size(), 1u);
    const json::Value& row = findings.front();
    EXPECT_EQ(text_at(row, "kind"), "email");
    EXPECT_EQ(text_at(row, "stepLabel"), "ステップ 1");
    const std::string capture_id = text_at(row, "captureId");

    const auto steps = steps_of(*guide_of(*host, guide_id));
    const std::string image_file = steps.front().captures.front().image_file;
    const auto original = data_url_bytes(picture_url(image_file));
    const json::Value& rect = at(row, "rect");
    const model::Rect box{at(rect, "x").as<double>(), at(rect, "y").as<double>(), at(rect, "w").as<double>(),
                          at(rect, "h").as<double>()};

    const json::Value masked =
        at(host->call("apply_privacy_mask", R"({"guideId":")" + guide_id + R"(","captureId":")" + capture_id +
                                                R"(","findingIds":[")" + text_at(row, "findingId") + "\"]}"),
           "ok");
    const auto stored = data_url_bytes(picture_url(image_file));
    EXPECT_EQ(text_at(masked, "sha256"), util::sha256_hex(stored));
    EXPECT_NE(util::sha256_hex(stored), util::sha256_hex(original));
    EXPECT_EQ(image::decode_image(stored)->pixels,
              image::decode_image(image::mosaic_image_region(original, box).value())->pixels);
}

// A retake killed once it stored the new picture and once it stored the guide, of a step's own picture
// and of the one a duplicated step shares: after the vault is opened again, every capture of the
// guide names a picture that matches its hash and size, and the pictures left are those the guide
// names and those the version before the retake (now a revision) named.
TEST_F(CaptureOnDisplayTest, AKilledRetakeLeavesTheGuideMatchingItsPictures) {
    std::filesystem::create_directories(dir_ / "pictures");
    const auto drawn = zv::test::draw_text_picture(200, 100, {{"A", 10, 10, 30}});
    std::ofstream(dir_ / "pictures/001.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(drawn.png.data()), static_cast<std::streamsize>(drawn.png.size()));
    const std::string guide_id =
        text_at(at(host->call("import_image_folder_cmd", R"({"folderPath":")" + (dir_ / "pictures").string() +
                                                             R"(","title":"取込","language":"ja-JP"})"),
                   "ok"),
                "guideId");
    auto guide = guide_of(*host, guide_id);
    ASSERT_TRUE(guide);
    auto duplicate = std::get<model::StepItem>(guide->items.at(0).value);
    const std::pair<std::string, std::string> own = {duplicate.id, duplicate.captures.at(0).id};
    duplicate.id = "step-copy";
    duplicate.captures.at(0).id = "cap-copy";
    guide->items.push_back({duplicate});
    ASSERT_TRUE(
        at(host->call("save_guide", R"({"guide":)" + model::write_guide_json(*guide) + "}"), "ok").is<json::Object>());

    const auto captures_folder = dir_ / "local/Zentrovale/vault/captures";
    for (const auto& [step_id, capture_id] : {own, std::pair<std::string, std::string>{"step-copy", "cap-copy"}}) {
        for (const std::string place : {"retake-picture-stored", "retake-guide-stored"}) {
            const auto saved = guide_of(*host, guide_id);
            host.reset();
            auto crashing = host_variables(dir_);
            crashing["ZENTROVALE_CRASH_AT"] = place;
            HostSession retaking(crashing);
            retaking.call(
                "retake_step_capture",
                R"({"guideId":")" + guide_id + R"(","stepId":")" + step_id + R"(","captureId":")" + capture_id +
                    R"(","keepAnnotations":false,)"
                    R"("scope":{"kind":"region","displayId":"display-1","rect":{"x":0,"y":0,"w":50,"h":40}}})");
            const int status = retaking.finish();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << place << ": the retake ended by itself";

            host.emplace(host_variables(dir_));
            const auto after = guide_of(*host, guide_id);  // the vault was opened again
            ASSERT_TRUE(after && saved);
            EXPECT_EQ(*after == *saved, place == "retake-picture-stored") << capture_id << " " << place;
            std::set<std::string> named;
            model::for_each_capture(saved->items, [&](const model::CaptureItem& capture) {
                named.insert(storage::sanitize_storage_name(capture.image_file) + ".enc");
            });
            model::for_each_capture(after->items, [&](const model::CaptureItem& capture) {
                named.insert(storage::sanitize_storage_name(capture.image_file) + ".enc");
                const auto picture = data_url_bytes(picture_url(capture.image_file));
                EXPECT_EQ(util::sha256_hex(picture), capture.sha256) << capture.id << " " << place;
                const auto decoded = image::decode_image(picture);
                ASSERT_TRUE(decoded) << capture.id << " " << place;
                EXPECT_EQ(std::pair(decoded->width, decoded->height), std::pair(capture.width, capture.height));
            });
            const auto stored = zv::test::names_in(captures_folder);
            EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), named) << capture_id << " " << place;
        }
    }
}

// A retake, 25 saves and then the document from before the retake saved again, as undo and an edit
// in the editor do: the step shows its earlier picture byte for byte, until the guide is deleted.
// Without that save, the earlier picture stays while the host that retook it runs, whoever opens the
// vault meanwhile, and goes with the first start after that host has ended.
TEST_F(CaptureOnDisplayTest, TheEarlierPictureOfARetakeStaysWhileTheHostMayUndoToIt) {
    std::filesystem::create_directories(dir_ / "pictures");
    const auto drawn = zv::test::draw_text_picture(200, 100, {{"A", 10, 10, 30}});
    std::ofstream(dir_ / "pictures/001.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(drawn.png.data()), static_cast<std::streamsize>(drawn.png.size()));
    const auto captures_folder = dir_ / "local/Zentrovale/vault/captures";
    const auto save = [&](const model::GuideDocument& guide) {
        ASSERT_TRUE(at(host->call("save_guide", R"({"guide":)" + model::write_guide_json(guide) + "}"), "ok")
                        .is<json::Object>());
    };
    for (const bool undone : {true, false}) {
        const std::string guide_id =
            text_at(at(host->call("import_image_folder_cmd", R"({"folderPath":")" + (dir_ / "pictures").string() +
                                                                 R"(","title":"取込","language":"ja-JP"})"),
                       "ok"),
                    "guideId");
        const auto kept = guide_of(*host, guide_id);
        ASSERT_TRUE(kept);
        const auto step = steps_of(*kept).front();
        const auto earlier_file = step.captures.front().image_file;
        const auto earlier = data_url_bytes(picture_url(earlier_file));
        const auto stored = captures_folder / (storage::sanitize_storage_name(earlier_file) + ".enc");
        ASSERT_TRUE(
            at(host->call(
                   "retake_step_capture",
                   R"({"guideId":")" + guide_id + R"(","stepId":")" + step.id + R"(","captureId":")" +
                       step.captures.front().id +
                       R"(","keepAnnotations":false,)"
                       R"("scope":{"kind":"region","displayId":"display-1","rect":{"x":0,"y":0,"w":50,"h":40}}})"),
               "ok")
                .is<json::Object>());
        auto retaken = guide_of(*host, guide_id);
        ASSERT_TRUE(retaken);
        for (int edit = 1; edit <= 25; ++edit) {
            retaken->metadata.title[retaken->source_language] = "編集 " + std::to_string(edit);
            save(*retaken);
        }
        if (undone) {
            save(*kept);
            EXPECT_EQ(data_url_bytes(picture_url(earlier_file)), earlier);
            const auto deleted = host->call("delete_guide", R"({"guideId":")" + guide_id + "\"}");
            ASSERT_TRUE(deleted.is<json::Object>() && deleted.as<json::Object>().contains("ok"));
            EXPECT_FALSE(std::filesystem::exists(stored));
        } else {
            {
                HostSession second(host_variables(dir_));
                EXPECT_EQ(text_at(second.call("get_capture_image_data_url", R"({"imageFile":")" + earlier_file + "\"}"),
                                  "ok"),
                          picture_url(earlier_file));
            }
            EXPECT_EQ(data_url_bytes(picture_url(earlier_file)), earlier);
            host->kill_now();
            host.emplace(host_variables(dir_));
            ASSERT_TRUE(at(host->call("list_guides"), "ok").is<json::Array>());
            EXPECT_FALSE(std::filesystem::exists(stored));
        }
    }
}

// Screenshots a host stored that no guide came to name stay while it runs, whoever opens the vault
// meanwhile, and go at the first start after it has ended, as well as when it was killed; one that
// its editor still held, saved in a guide once the other host came and went as undo saves it, stays.
TEST_F(CaptureOnDisplayTest, ScreenshotsNeverAddedGoOnceTheirHostHasEnded) {
    for (const bool killed : {false, true}) {
        const auto at_start = zv::test::names_in(captures());
        std::vector<std::string> shots;
        for (int i = 0; i < 21; ++i) {
            const bool scrolling = i == 0;
            const std::string arguments =
                R"({"scope":)" + std::string(kCorner) + (scrolling ? R"(,"maxScrolls":1})" : "}");
            shots.push_back(text_at(
                at(host->call(scrolling ? "capture_scrolling_screenshot" : "capture_single_screenshot", arguments),
                   "ok"),
                "captureId"));
        }
        {
            HostSession second(host_variables(dir_));
            ASSERT_TRUE(at(second.call("list_guides"), "ok").is<json::Array>());
        }
        EXPECT_EQ(zv::test::names_in(captures()).size(), at_start.size() + shots.size());
        const std::string held = "images/" + shots.back() + ".png";
        const std::string held_url = picture_url(held);
        auto guide = guide_of(*host, text_at(at(host->call("create_guide", R"({"title":"戻す","mode":"how_to",)"
                                                                           R"("language":"ja-JP"})"),
                                                "ok"),
                                             "guideId"));
        ASSERT_TRUE(guide);
        model::StepItem step;
        step.id = "step-undone";
        step.captures.push_back({.id = shots.back(), .image_file = held});
        guide->items.push_back({step});
        ASSERT_TRUE(save(*guide));

        if (killed) {
            host->kill_now();
        } else {
            host->finish();
        }
        host.emplace(host_variables(dir_));
        ASSERT_TRUE(at(host->call("list_guides"), "ok").is<json::Array>());
        auto expected = at_start;
        expected.push_back(storage::sanitize_storage_name(held) + ".enc");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(zv::test::names_in(captures()), expected) << (killed ? "killed" : "ended");
        EXPECT_EQ(picture_url(held), held_url);
    }
}

// Guides G and H show one picture, as a package imported into the library it came from shares its
// pictures. Once G's step is retaken and G saved 25 times, only this host's editor may still show
// the picture, through undo: deleting H, here or in a second host while this one runs, keeps it, and
// G's document from before the retake saved again shows it byte for byte.
TEST_F(CaptureOnDisplayTest, APictureTwoGuidesShareStaysForTheUndoWhenOneIsDeleted) {
    for (const bool elsewhere : {false, true}) {
        const std::string guide_id = import_letter_guide();
        const auto kept = guide_of(*host, guide_id);
        ASSERT_TRUE(kept);
        const auto step = steps_of(*kept).front();
        const auto shared_file = step.captures.front().image_file;
        const auto shared = data_url_bytes(picture_url(shared_file));
        auto other = *kept;
        other.guide_id = kept->guide_id + "-h";
        ASSERT_TRUE(save(other));

        ASSERT_TRUE(retake(guide_id, step));
        auto retaken = guide_of(*host, guide_id);
        ASSERT_TRUE(retaken);
        for (int edit = 1; edit <= 25; ++edit) {
            retaken->metadata.title[retaken->source_language] = "編集 " + std::to_string(edit);
            ASSERT_TRUE(save(*retaken));
        }
        const std::string deletion = R"({"guideId":")" + other.guide_id + "\"}";
        const auto deleted = elsewhere ? HostSession(host_variables(dir_)).call("delete_guide", deletion)
                                       : host->call("delete_guide", deletion);
        ASSERT_TRUE(deleted.is<json::Object>() && deleted.as<json::Object>().contains("ok"));
        ASSERT_TRUE(save(*kept));
        EXPECT_EQ(data_url_bytes(picture_url(shared_file)), shared) << (elsewhere ? "second host" : "this host");
    }
}

// A command sent while the selector waits for the user runs at once; its answer follows the
// selector's, since answers go out in the order of their calls.
TEST_F(CaptureOnDisplayTest, OtherCommandsRunWhileTheSelectorRunsAndAnswersKeepTheirOrder) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(host->send("select_region_interactive"));
    const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
    while (!zv::test::input_is_grabbed(display) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(host->send("create_guide", R"({"title":"選択中","mode":"how_to","language":"ja-JP"})"));
    const auto guide_stored = [guides = dir_ / "local/Zentrovale/vault/guides"] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(guides, error)) {
            if (entry.path().filename().string().front() != '.') return true;
        }
        return false;
    };
    while (!guide_stored() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(guide_stored()) << "the guide was not created while the selector ran";
    EXPECT_TRUE(zv::test::input_is_grabbed(display));
    EXPECT_TRUE(press("Escape"));
    EXPECT_TRUE(at(host->answer(), "ok").is<json::Null>());
    EXPECT_TRUE(at(host->answer(), "ok").is<json::Object>());
    XCloseDisplay(display);
}

}  // namespace
}  // namespace zv::app::test
