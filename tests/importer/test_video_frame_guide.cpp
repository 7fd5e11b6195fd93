/*
 * Checks how rows of video frames become a step guide: one step per row, a numbered sentence with
 * the frame's time, and a capture whose picture is stored under its file name. Small pictures are
 * encoded into rows, passed through the fixture's build helper with a fake clock, and the returned
 * guide is compared with the bytes that went in. Also covers the rounding of times, the error text
 * for undecodable pictures, and an empty list of rows.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "importer/video_frame_guide.hpp"
#include "support/fake_clock.hpp"
#include "support/test_pictures.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

namespace zv::importer {
namespace {

// The score and the size are fixed filler; the tests vary the time, the picture text and the
// index.
model::VideoSceneCandidate row(double seconds, std::string data_url, std::uint64_t index = 0) {
    return {index, seconds, 0.5, std::move(data_url), 1920, 1080};
}

std::string png_url(const std::vector<std::uint8_t>& payload) {
    std::string url = "data:image/png;base64,";
    util::append_base64(url, payload);
    return url;
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height) { return test::png_picture(width, height); }

// Throws when the index is out of range or the item is not a step, so a guide of the wrong shape
// fails the test at once.
const model::StepItem& step_at(const model::GuideDocument& guide, std::size_t i) {
    return std::get<model::StepItem>(guide.items.at(i).value);
}

class VideoFrameGuideTest : public ::testing::Test {
protected:
    Result<VideoFrameGuide, std::string> build(const std::vector<model::VideoSceneCandidate>& rows,
                                               const std::string& title = "手順") {
        return build_guide_from_video_frames(title, "ja-JP", rows, clock_);
    }
    test::FakeClock clock_;
};

TEST_F(VideoFrameGuideTest, OneStepPerFrameWithItsSceneSentenceAndItsCheckedPicture) {
    // A row without the prefix is plain Base64; a JPEG is read by its content like any picture.
    std::string bare;
    util::append_base64(bare, png(5, 4));
    image::RgbaImage grey{6, 3, std::vector<std::uint8_t>(6 * 3 * 4, 128)};
    // The row indexes 7, 3 and 0 are out of order on purpose: the sentences must still count 1, 2,
    // 3 by position in the list.
    auto built =
        build({row(1.0, png_url(png(3, 2)), 7), row(12.34, bare, 3), row(20.0, png_url(*image::encode_jpeg(grey)))});
    ASSERT_TRUE(built) << built.error();
    const model::GuideDocument& guide = built->guide;
    ASSERT_EQ(guide.items.size(), 3u);
    EXPECT_EQ(step_at(guide, 0).text.at("ja-JP").instruction, "場面 1（1.0秒）の操作");
    EXPECT_EQ(step_at(guide, 1).text.at("ja-JP").instruction, "場面 2（12.3秒）の操作");

    // Each capture keeps the frame's bytes, with the picture's own size (not the row's 1920 x 1080).
    const std::vector<std::vector<std::uint8_t>> payloads = {png(3, 2), png(5, 4), *image::encode_jpeg(grey)};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {{3, 2}, {5, 4}, {6, 3}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const model::StepItem& step = step_at(guide, i);
        EXPECT_EQ(step.id.rfind("step-", 0), 0u);
        // Steps carry the guide's creation time; the position in the video appears in the sentence
        // instead.
        EXPECT_EQ(step.action.timestamp, guide.metadata.created_at);
        ASSERT_EQ(step.captures.size(), 1u);
        const model::CaptureItem& capture = step.captures[0];
        EXPECT_EQ(capture.id.rfind("cap-", 0), 0u);
        // Drops the four characters of "cap-" and checks that the rest of the id does not occur in
        // the file name.
        EXPECT_EQ(capture.image_file.find(capture.id.substr(4)), std::string::npos);
        EXPECT_EQ(capture.display_id, "video-import");
        EXPECT_EQ(std::make_pair(capture.width, capture.height), sizes[i]);
        EXPECT_EQ(built->pictures.at(capture.image_file), payloads[i]);
        EXPECT_EQ(capture.sha256, util::sha256_hex(payloads[i]));
    }
    EXPECT_EQ(built->pictures.size(), 3u);
    EXPECT_EQ(guide.guide_id.rfind("guide-", 0), 0u);
    EXPECT_EQ(guide.metadata.tags, std::vector<std::string>{"video-import"});
    EXPECT_EQ(guide.metadata.author, "");
}

TEST_F(VideoFrameGuideTest, TimeIsRoundedToTheNearestTenthOfTheStoredValue) {
    // 0.25 and 0.75 are exact in binary, so they are true ties and go to the even digit: 0.2 and
    // 0.8. 0.35 is stored slightly below its written value and gives 0.3, while 0.05 is stored
    // slightly above and gives 0.1. 59.96 carries over to 60.0.
    const std::vector<std::pair<double, std::string>> cases = {
        {3.0, "3.0"}, {12.34, "12.3"}, {0.25, "0.2"}, {0.75, "0.8"}, {0.35, "0.3"}, {0.05, "0.1"}, {59.96, "60.0"}};
    for (const auto& [seconds, written] : cases) {
        EXPECT_EQ(video_frame_sentence(4, seconds), "場面 4（" + written + "秒）の操作") << seconds;
    }
}

TEST_F(VideoFrameGuideTest, AFrameThatDoesNotDecodeFailsTheWholeImport) {
    // The JPEG prefix is not stripped, so decoding reaches the colon (symbol 58) after the four
    // letters of "data".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"data:image/jpeg;base64,/9j/", "フレーム画像の復号に失敗: Invalid symbol 58, offset 4."},
        {"data:image/png;base64,AAA", "フレーム画像の復号に失敗: Invalid padding"},
        {png_url({'n', 'o', 't'}), "フレーム画像の復号に失敗: unrecognised picture format (neither PNG nor JPEG)"},
        {png_url(test::png_declaring(60000, 60000)),
         "フレーム画像の復号に失敗: 画像が大きすぎます（60000 × 60000 画素、展開後の上限 512 MiB）"},
        {png_url(test::png_declaring(4'000'000'000u, 1)),
         "フレーム画像の復号に失敗: PNG unsigned integer out of range"},
    };
    for (const auto& [url, text] : cases) {
        auto built = build({row(0, png_url(png(2, 2))), row(1, png_url(png(2, 2))), row(2, url)});
        ASSERT_FALSE(built) << url;
        EXPECT_EQ(built.error(), text);
    }
}

TEST_F(VideoFrameGuideTest, NoRowsGiveAGuideWithoutItems) {
    auto built = build({}, "");
    ASSERT_TRUE(built) << built.error();
    EXPECT_TRUE(built->guide.items.empty());
    EXPECT_EQ(built->guide.metadata.title, (model::LocalizedText{{"ja-JP", ""}}));
}

}  // namespace
}  // namespace zv::importer
