/*
 * Runs the video scan and import commands against a scripted media service and a vault in
 * different states. video_of loads grey frames into the script, frames_argument sends them through
 * the scan command, and the candidates that come back are handed to the import as its argument.
 * The tests then look at the answers and at what the vault holds afterwards. A start_ method comes
 * first in each test, as it decides the vault state the commands meet.
 */
#include <fstream>
#include <string>
#include <vector>

#include "model/compact_text.hpp"
#include "storage/vault_error.hpp"
#include "vault_states.hpp"

namespace zv::commands {
namespace {

// A tick is 100 ns, so frame 2 is stamped 20,000,000.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

class VideoImportCommandTest : public VaultCommandTest {
protected:
    // A scripted video of 8 x 6 frames of one grey level each, a second apart.
    std::string video_of(const std::vector<std::uint8_t>& levels) {
        media.script.frame_size = platform::VideoFrameSize{8, 6};
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Samples are appended and not cleared here, so a second call in one test would put
            // its frames after the first ones.
            media.script.samples.push_back(
                {static_cast<std::int64_t>(i) * kTicksPerSecond, std::vector<std::uint8_t>(8 * 6 * 4, levels[i])});
        }
        // The pictures come from the script, so the file's content does not matter, but the path
        // must exist or the scan answers that the file was not found.
        const auto path = dir_ / "clip.mp4";
        std::ofstream(path) << "video";
        // The object is left open so that a caller can add members such as a threshold before the
        // closing brace.
        return R"({"filePath":")" + path.string() + R"(")";
    }

    std::string frames_argument(const std::vector<std::uint8_t>& levels) {
        const json::Value scan = ok_value(call("extract_video_scene_candidates", video_of(levels) + "}"));
        return R"({"title":"動画","language":"ja-JP","candidates":)" + model::write_compact(at(scan, "candidates")) +
               "}";
    }
};

TEST_F(VideoImportCommandTest, ScanUsesTheDefaultThresholdAndNeedsNoVault) {
    start_absent();
    // As shares of 255 the frames differ by 51 / 255 = 0.2 and 204 / 255 = 0.8. The default
    // threshold lets both changes through, while 0.5 keeps only the second, which leaves 2
    // candidates with the first frame.
    const std::string file = video_of({0, 51, 255});
    EXPECT_EQ(at(ok_value(call("extract_video_scene_candidates", file + "}")), "candidates").as<json::Array>().size(),
              3u);
    EXPECT_EQ(at(ok_value(call("extract_video_scene_candidates", file + R"(,"threshold":0.5})")), "candidates")
                  .as<json::Array>()
                  .size(),
              2u);
    EXPECT_EQ(call("extract_video_scene_candidates", R"({"filePath":"/nonexistent.mp4"})").text,
              "指定された動画ファイルが見つかりません");
}

TEST_F(VideoImportCommandTest, ChosenFramesBecomeAStoredGuideWithItsPictures) {
    start_unlocked();
    const json::Value guide = ok_value(call("import_video_frames_as_guide", frames_argument({0, 255})));
    const std::string guide_id = text_at(guide, "guideId");
    EXPECT_EQ(model::write_compact(ok_value(call("get_guide", R"({"guideId":")" + guide_id + R"("})"))),
              model::write_compact(guide));
    const json::Value& items = at(guide, "items");
    ASSERT_EQ(items.as<json::Array>().size(), 2u);
    for (const json::Value& item : items.as<json::Array>()) {
        const json::Value& capture = at(item, "captures").as<json::Array>().at(0);
        const auto picture =
            call("get_capture_image_data_url", R"({"imageFile":")" + text_at(capture, "imageFile") + R"("})");
        EXPECT_TRUE(picture.ok) << picture.text;
    }
}

// The vault is absent for both imports, so the message tells which check came first. The single
// base64 character "A" is too short to encode even one byte and stops at decoding.
TEST_F(VideoImportCommandTest, FailuresBeforeAndWhileStoring) {
    start_absent();
    const std::string frames = frames_argument({0});
    EXPECT_EQ(call("import_video_frames_as_guide", frames).text, "ライブラリが初期化されていません");
    // The frames are decoded before the vault is looked at.
    EXPECT_EQ(call("import_video_frames_as_guide",
                   R"({"title":"t","language":"ja","candidates":[{"index":0,"timestampSeconds":0,"diffScore":1,)"
                   R"("thumbnailDataUrl":"data:image/png;base64,A","width":1,"height":1}]})")
                  .text,
              "フレーム画像の復号に失敗: Invalid input length: 1");
}

TEST_F(VideoImportCommandTest, APictureThatCannotBeStoredLeavesNoGuide) {
    AppState& state = start_unlocked();
    const std::string frames = frames_argument({0, 255});
    // What lock() returns is a temporary that ends with this statement, so the test does not hold
    // it while the import runs.
    const auto captures = (*state.vault_handle->lock())->root() / "captures";
    std::filesystem::remove_all(captures);
    // With a plain file in the folder's place, no picture can be created beneath that path.
    std::ofstream(captures) << "not a folder";
    const auto answer = call("import_video_frames_as_guide", frames);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, storage::message(storage::VaultErrorKind::Io));
    EXPECT_TRUE(ok_value(call("list_guides")).as<json::Array>().empty());
}

}  // namespace
}  // namespace zv::commands
