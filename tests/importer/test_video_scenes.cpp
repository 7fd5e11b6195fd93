/*
 * Checks the choice of scene frames from a video, first through a scripted fake media layer and
 * then on pictures handed directly to the selection function. Samples with a time and a grey level
 * go into the fake's script, a scan runs over them, and both the result and the fake's log of
 * opens, reads and locks are compared. The log shows which way the scan took, since a planned
 * scan, a scan in stretches and a plain one must give equal results.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "importer/video_scenes.hpp"
#include "support/fake_media.hpp"
#include "util/base64.hpp"

namespace zv::importer {
namespace {

// Media times are counted in units of 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// The scan refuses a path that does not exist before it starts the media layer, so a real file is
// needed. Its content does not matter, because the frames come from the fake's script.
const std::filesystem::path kExistingFile = ZV_SOURCE_DIR "/CMakeLists.txt";

// A frame of one colour as the reader delivers it: B, G, R, X.
std::vector<std::uint8_t> bgrx(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                               std::uint8_t b) {
    // The fourth byte is 0, not 255, so a converted picture is opaque only if the conversion sets
    // alpha itself.
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {b, g, r, 0});
    return bytes;
}

// Uses the same truncating conversion as ticks_of, so a scripted sample and a planned time written
// as the same number of seconds are equal to the tick.
test::ScriptedSample sample_at(double seconds, std::vector<std::uint8_t> buffer) {
    return {static_cast<std::int64_t>(seconds * kTicksPerSecond), std::move(buffer)};
}

// Builds the picture as R, G, B, A, the order the selection works on, unlike the reader's buffers
// from bgrx.
SampledFrame grey_frame(double seconds, std::uint32_t width, std::uint32_t height, std::uint8_t level) {
    SampledFrame frame{seconds, {width, height, {}}};
    for (std::uint32_t i = 0; i < width * height; ++i) {
        frame.picture.pixels.insert(frame.picture.pixels.end(), {level, level, level, 255});
    }
    return frame;
}

std::vector<std::int64_t> ticks_of(const std::vector<double>& seconds) {
    std::vector<std::int64_t> times;
    for (const double s : seconds) times.push_back(static_cast<std::int64_t>(s * kTicksPerSecond));
    return times;
}

std::vector<double> times_of(const model::VideoScanResult& result) {
    std::vector<double> times;
    for (const auto& c : result.candidates) times.push_back(c.timestamp_seconds);
    return times;
}

class VideoScanTest : public ::testing::Test {
protected:
    // Samples from add_sample match this size: 8 x 6 x 4 = 192 bytes. A test that changes one must
    // consider the other, as a buffer too small for the frame size gives no frame.
    void SetUp() override { media_.script.frame_size = platform::VideoFrameSize{8, 6}; }

    void add_sample(double seconds, std::uint8_t level) {
        media_.script.samples.push_back(sample_at(seconds, bgrx(8, 6, level, level, level)));
    }

    Result<model::VideoScanResult, std::string> scan(double threshold = 0.08) {
        return extract_video_scenes(media_, kExistingFile, threshold);
    }

    test::FakeMedia media_;
};

TEST_F(VideoScanTest, SamplesFramesAtLeastThreeQuartersOfASecondApartAndConvertsOnlyTheChosenWhole) {
    // 0.5 and 1.6 s come too soon after a sampled frame; 1.0 s is sampled but is the 0 s scene again.
    for (auto [t, level] :
         std::vector<std::pair<double, std::uint8_t>>{{0.0, 0}, {0.5, 80}, {1.0, 0}, {1.6, 160}, {1.8, 240}}) {
        add_sample(t, level);
    }
    auto result = scan();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(times_of(*result), (std::vector<double>{0.0, 1.8}));
    EXPECT_DOUBLE_EQ(result->duration_seconds, 1.8);
    // Three frames are sampled (0, 1.0 and 1.8 s) and read for comparison, but only the two chosen
    // ones have their buffers locked for the full conversion.
    EXPECT_EQ(media_.log.pixels_read, 3);
    EXPECT_EQ(media_.log.buffers_locked, 2);
    EXPECT_EQ(media_.log.shutdowns, 1);
}

TEST_F(VideoScanTest, StaticVideoGivesOneCandidateWhoseThumbnailIsTheWholeFrame) {
    media_.script.samples.clear();
    for (int i = 0; i < 300; ++i) {
        // Thirty frames a second for just under ten seconds, all alike, so many are sampled but
        // none after the first differs.
        media_.script.samples.push_back(sample_at(i / 30.0, bgrx(8, 6, 200, 100, 50)));
    }
    auto result = scan();
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->candidates.size(), 1u);
    const auto& only = result->candidates[0];
    EXPECT_EQ(only.index, 0u);
    // The first frame has nothing to be compared with and gets the full score of 1.0.
    EXPECT_EQ(only.diff_score, 1.0);
    EXPECT_EQ(only.timestamp_seconds, 0.0);
    EXPECT_EQ(std::make_pair(only.width, only.height), std::make_pair(8u, 6u));

    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(only.thumbnail_data_url.rfind(prefix, 0), 0u);
    // Red, green and blue come out of B, G, R, X in that order, opaque.
    auto png = util::decode_base64_strict(std::string_view(only.thumbnail_data_url).substr(prefix.size()));
    ASSERT_TRUE(png) << png.error();
    auto picture = image::decode_image(*png);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(picture->pixels.begin(), picture->pixels.begin() + 4),
              (std::vector<std::uint8_t>{200, 100, 50, 255}));
    // The last frame's time is cut to whole ticks, hence the tolerance.
    EXPECT_NEAR(result->duration_seconds, 299 / 30.0, 1e-6);
}

TEST_F(VideoScanTest, LongRecordingStopsAfterTheMostSampledFrames) {
    // Black and white alternate one second apart, so each frame is far enough from the last to be
    // sampled and different enough to be chosen.
    for (int i = 0; i < 200; ++i) add_sample(i, static_cast<std::uint8_t>(i % 2 ? 255 : 0));
    auto result = scan(0.0);
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->candidates.size(), kMaxSampledFrames);
    // The 180th sample lies at 179 s. Reading ends there, so the duration is that of the last
    // sample read and not the 199 s of the whole script.
    EXPECT_EQ(result->duration_seconds, 179.0);
    EXPECT_EQ(media_.log.samples_read, 180);
    for (std::size_t i = 0; i < result->candidates.size(); ++i) EXPECT_EQ(result->candidates[i].index, i);
}

TEST_F(VideoScanTest, IndexCountsCandidatesNotSampledFrames) {
    add_sample(0, 0);
    add_sample(1, 0);
    add_sample(2, 255);
    auto result = scan();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(times_of(*result), (std::vector<double>{0, 2}));
    // The white frame is third among the sampled frames, but the second candidate, so its index is
    // 1.
    EXPECT_EQ(result->candidates[1].index, 1u);
    EXPECT_EQ(result->candidates[1].diff_score, 1.0);
}

TEST_F(VideoScanTest, PlanFromTheFrameTimesIsFollowedAndFramesThatComeOtherwiseAreScannedAgain) {
    // 1.0 s is sampled, then 1.8 s; the reader may pass over the others.
    for (auto [t, level] :
         std::vector<std::pair<double, std::uint8_t>>{{0.0, 0}, {0.5, 80}, {1.0, 120}, {1.6, 160}, {1.8, 240}}) {
        add_sample(t, level);
    }
    // The script has no frame times at this point, so this result serves as the reference for the
    // planned scans below.
    const auto unplanned = scan();
    ASSERT_TRUE(unplanned) << unplanned.error();
    ASSERT_EQ(times_of(*unplanned), (std::vector<double>{0.0, 1.0, 1.8}));
    struct Case {
        std::string what;
        std::vector<double> frame_times;
        std::vector<double> planned;
        bool scanned_again;
    };
    // The plan applies the 0.75 s spacing to the listed times. With 0.9 s listed, it follows 0.0
    // s, 1.0 and 1.6 s are then too close, and 1.8 s comes next. The real frames would give 0.0,
    // 1.0 and 1.8 s, so this plan cannot be kept.
    const std::vector<Case> cases = {
        {"the times of the frames", {0.0, 0.5, 1.0, 1.6, 1.8}, {0.0, 1.0, 1.8}, false},
        {"a frame the packets do not show", {0.0, 0.5, 1.6, 1.8}, {0.0, 1.6}, true},
        {"a frame that never comes, sampled", {0.0, 0.5, 0.9, 1.0, 1.6, 1.8}, {0.0, 0.9, 1.8}, true},
        {"a last frame that never comes", {0.0, 0.5, 1.0, 1.6, 1.8, 2.6}, {0.0, 1.0, 1.8, 2.6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeMedia media;
        // Each case copies the script into a new fake, so that its log starts from zero.
        media.script = media_.script;
        media.script.frame_times = ticks_of(c.frame_times);
        auto result = extract_video_scenes(media, kExistingFile, 0.08);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, *unplanned);
        EXPECT_EQ(media.log.wanted, ticks_of(c.planned));
        // The third open is the new scan without a plan, made when the frames did not come as
        // planned.
        EXPECT_EQ(media.log.opens, c.scanned_again ? 3 : 2);
    }
}

TEST_F(VideoScanTest, StretchesBetweenKeyFramesAreScannedSideBySideWithTheSameResult) {
    // Frames every 0.5 s to 6.5 s, a scene every 1.5 s; 0, 1.0, 2.0 ... 6.0 s are sampled.
    std::vector<double> frame_times;
    for (int i = 0; i <= 13; ++i) {
        // The integer division comes first: i from 0 to 2 gives level 0, 3 to 5 gives 60, and so
        // on up to 240 for 12 and 13.
        add_sample(i * 0.5, static_cast<std::uint8_t>(i / 3 * 60));
        frame_times.push_back(i * 0.5);
    }
    struct Case {
        std::string what;
        std::vector<double> key_frames;
        std::optional<double> phantom;  // a frame time that the packets show but no frame has
        bool in_stretches;
    };
    // In the third case nothing is sampled from 6.5 s on, because 6.0 s was the last sampled frame
    // and is only 0.5 s earlier; the stretch still has to be read for the duration. In the fifth,
    // the frame at 0.0 s lies before the first key frame, so no stretch would hold it.
    const std::vector<Case> cases = {
        {"a key frame at each scene", {0.0, 1.5, 3.0, 4.5}, {}, true},
        {"sampled frames at stretches' starts and ends", {0.0, 1.0, 2.5, 3.0, 5.5}, {}, true},
        {"a last stretch with no frame to sample, which still gives the duration", {0.0, 3.0, 6.5}, {}, true},
        {"one key frame", {0.0}, {}, false},
        {"a sampled frame before the first key frame", {0.5, 3.0}, {}, false},
        {"a planned frame that never comes", {0.0, 3.0}, 0.9, false},
    };
    const auto whole = scan();
    ASSERT_TRUE(whole) << whole.error();
    // The sampled levels at 0 to 6 s are 0, 0, 60, 120, 120, 180 and 240; the frames at 1.0 and
    // 4.0 s repeat the scene before them and drop out.
    ASSERT_EQ(times_of(*whole), (std::vector<double>{0, 2.0, 3.0, 5.0, 6.0}));
    ASSERT_EQ(whole->duration_seconds, 6.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeMedia media;
        media.script = media_.script;
        media.script.key_frame_times = ticks_of(c.key_frames);
        auto times = frame_times;
        // Inserting at the upper bound keeps the times ascending. The phantom at 0.9 s takes the
        // place of 1.0 s in the plan, and no such frame arrives.
        if (c.phantom) times.insert(std::upper_bound(times.begin(), times.end(), *c.phantom), *c.phantom);
        media.script.frame_times = ticks_of(times);
        auto result = extract_video_scenes(media, kExistingFile, 0.08);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, *whole);
        // Zero samples read outside a stretch means that the stretches alone gave the result.
        EXPECT_EQ(media.log.samples_read_whole == 0, c.in_stretches);
    }
}

TEST_F(VideoScanTest, StretchesStopAtTheMostSampledFramesAndFailuresComeFromTheWholeScan) {
    std::vector<double> frame_times;
    for (int i = 0; i < 200; ++i) {
        add_sample(i, static_cast<std::uint8_t>(i % 2 ? 255 : 0));
        frame_times.push_back(i);
    }
    media_.script.frame_times = ticks_of(frame_times);
    const auto whole = scan(0.0);
    ASSERT_TRUE(whole) << whole.error();
    // The 180 sampled frames end at 179 s, inside the stretch from 175 s, so five of the six
    // stretches hold frames that are needed.
    media_.script.key_frame_times = ticks_of({0, 50, 100, 150, 175, 190});
    // The same fake served the reference scan, so its counts must be cleared before they are
    // checked again.
    media_.log = {};
    auto result = scan(0.0);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, *whole);
    EXPECT_EQ(media_.log.samples_read_whole, 0);
    EXPECT_EQ(media_.log.stretches_read, 5 + 5);  // the stretch from 190 s is never read

    media_.script.read_error_after_samples = platform::MediaError{"broken"};
    media_.script.key_frame_times = ticks_of({0, 100});
    // With 150 samples the scan runs past the last one and meets the read error. With 200 it would
    // stop at the 180th and never reach it. The frame times are shortened alike to keep matching
    // the samples.
    media_.script.samples.resize(150);
    media_.script.frame_times->resize(150);
    media_.log = {};
    result = scan(0.0);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), format_frame_read_error(platform::MediaError{"broken"}));
    // Samples read outside a stretch show that the whole scan ran after the stretches failed, and
    // the error is the one it reports.
    EXPECT_GT(media_.log.samples_read_whole, 0);
}

TEST_F(VideoScanTest, ShortBuffersGiveNoFrameButStillSetTheSpacing) {
    // One byte less than the 192 that an 8 x 6 frame needs. It is skipped without an error, yet
    // its time counts for the spacing, so 0.5 s is too soon and 0.8 s gives the first candidate.
    media_.script.samples.push_back(sample_at(0.0, std::vector<std::uint8_t>(8 * 6 * 4 - 1)));
    add_sample(0.5, 0);  // too close to the short one
    add_sample(0.8, 0);
    auto result = scan();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(times_of(*result), (std::vector<double>{0.8}));
}

TEST_F(VideoScanTest, FrameSizeThatWrapsInThirtyTwoBitsGivesNoFrame) {
    // 65536 x 65536 x 4 is 0 in 32 bits; a small buffer must not pass for such a frame.
    media_.script.frame_size = platform::VideoFrameSize{65536, 65536};
    add_sample(0, 0);
    auto result = scan();
    // A buffer too small for the frame size is passed over, so the scan succeeds with nothing in
    // it.
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(result->candidates.empty());
}

TEST_F(VideoScanTest, NoFirstSampleGivesAnEmptyResult) {
    // No sample was scripted: a video without frames is a success with zero duration, not an
    // error.
    auto result = scan();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->duration_seconds, 0.0);
    EXPECT_TRUE(result->candidates.empty());
}

TEST_F(VideoScanTest, MissingFileFailsWithoutStartingTheMediaLayer) {
    auto result = extract_video_scenes(media_, "/nonexistent/clip.mp4", 0.08);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "指定された動画ファイルが見つかりません");
    // The path is checked first, so no session is opened that would need a shutdown.
    EXPECT_EQ(media_.log.starts, 0);
}

TEST_F(VideoScanTest, FailuresOfEachCallGiveTheirTextAndNoCandidates) {
    const platform::MediaError e{"boom (0x80004005)"};
    struct Case {
        std::function<void(test::MediaScript&)> script;
        std::string text;
        int shutdowns;
    };
    // When the start itself fails there is no session to shut down, so that case expects 0; the
    // failures after it expect exactly one shutdown. Errors from the frame size and from a
    // sample's buffer are passed on without a text in front.
    const std::vector<Case> cases = {
        {[&](auto& s) { s.start_error = e; }, "Media Foundation 初期化失敗: boom (0x80004005)", 0},
        {[&](auto& s) { s.open_error = e; }, "動画ファイルの読み込みに失敗: boom (0x80004005)", 1},
        {[&](auto& s) { s.rgb32_error = e; }, "RGB32 デコード設定に失敗: boom (0x80004005)", 1},
        {[&](auto& s) { s.frame_size = unexpected(e); }, "boom (0x80004005)", 1},
        {[&](auto& s) { s.read_error_after_samples = e; }, "フレーム読取失敗: boom (0x80004005)", 1},
        {[&](auto& s) {
             // At 2.0 s this sample is far enough from the one at 0 s to be sampled, so its
             // failing buffer is used. The good first frame does not save the result.
             s.samples.push_back({20'000'000, unexpected(e)});
         },
         "boom (0x80004005)", 1},
    };
    for (const auto& c : cases) {
        test::FakeMedia media;
        media.script.frame_size = platform::VideoFrameSize{8, 6};
        media.script.samples.push_back(sample_at(0, bgrx(8, 6, 0, 0, 0)));
        // Runs after the working defaults are in place, so each case breaks just one thing.
        c.script(media.script);
        auto result = extract_video_scenes(media, kExistingFile, 0.08);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error(), c.text);
        EXPECT_EQ(media.log.shutdowns, c.shutdowns) << c.text;
    }
}

TEST(SceneSelection, ThresholdsAndScores) {
    const std::vector<SampledFrame> black_white_black = {grey_frame(0, 64, 36, 0), grey_frame(1, 64, 36, 255),
                                                         grey_frame(2, 64, 36, 0)};
    EXPECT_EQ(select_scene_frames(black_white_black, 0.0).size(), 3u);
    // Scores reach at most 1.0, so nothing later can pass 1.5; the first frame is chosen whatever
    // the threshold.
    EXPECT_EQ(select_scene_frames(black_white_black, 1.5), (std::vector<SceneSelection>{{0, 0.0, 1.0}}));
    EXPECT_EQ(select_scene_frames(black_white_black, 0.08),
              (std::vector<SceneSelection>{{0, 0.0, 1.0}, {1, 1.0, 1.0}, {2, 2.0, 1.0}}));

    // Ten changed pixels out of 2,304 stay far below the default threshold.
    SampledFrame speckled = grey_frame(1, 64, 36, 0);
    // Sets the three colour bytes of pixels 0, 97, 194 and so on up to 873 to white, leaving alpha
    // alone.
    for (int i = 0; i < 10; ++i) std::fill_n(speckled.picture.pixels.begin() + i * 4 * 97, 3, 255);
    const auto few = select_scene_frames({grey_frame(0, 64, 36, 0), speckled}, 0.08);
    EXPECT_EQ(few.size(), 1u);
    // The frame has the 64 x 36 size of the comparison picture, so each changed pixel counts once:
    // 10 / 2304 is about 0.0043, against a threshold of 0.08.
    EXPECT_NEAR(select_scene_frames({grey_frame(0, 64, 36, 0), speckled}, 0.0)[1].score, 10.0 / 2304, 1e-12);
}

TEST(SceneSelection, ComparesWithTheLastChosenFrameSoSlowChangesAccumulate) {
    // Against the first frame the differences are 10/255 = 0.039, 20/255 = 0.078 and 30/255 =
    // 0.118, and only the last passes 0.1. Compared with its direct neighbour, each frame would
    // differ by 0.039 and none would be chosen.
    const std::vector<SampledFrame> fading = {grey_frame(0, 32, 18, 0), grey_frame(1, 32, 18, 10),
                                              grey_frame(2, 32, 18, 20), grey_frame(3, 32, 18, 30)};
    const auto chosen = select_scene_frames(fading, 0.1);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1].position, 3u);
    EXPECT_NEAR(chosen[1].score, 30.0 / 255, 1e-12);
}

TEST(SceneSelection, ComparisonPictureUsesBt709LumaOnNearestPixels) {
    // Pure green has luma 0.7152 x 255 = 182.4 -> 182; the right half of a 128-wide frame is the
    // right half of the comparison picture.
    SampledFrame half_green{1, {128, 36, {}}};
    for (std::uint32_t y = 0; y < 36; ++y) {
        for (std::uint32_t x = 0; x < 128; ++x) {
            const std::uint8_t g = x >= 64 ? 255 : 0;
            half_green.picture.pixels.insert(half_green.picture.pixels.end(), {0, g, 0, 255});
        }
    }
    const auto chosen = select_scene_frames({grey_frame(0, 64, 36, 0), half_green}, 0.0);
    // Comes to about 0.357. An equal average of the three channels would give level 85 and about
    // 0.167, so the test tells the weights apart. The 32.0 keeps the division in floating point;
    // with integers it would be 0.
    EXPECT_NEAR(chosen[1].score, (32.0 * 36 * 182) / (2304 * 255), 1e-12);
}

}  // namespace
}  // namespace zv::importer
