#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "image/image_codec.hpp"
#include "importer/video_scenes.hpp"
#include "platform/linux/ffmpeg_media.hpp"
#include "support/largest_allocation.hpp"
#include "support/temp_folder.hpp"
#include "util/base64.hpp"

namespace zv::importer {
namespace {

struct Clip {
    std::string file_name;
    std::string encoder;
};

// 6 s at 10 frames a second, 320 x 240: dark grey, then white from 2.0 s, then blue from 4.0 s.
// Frames are sampled at 0.0, 0.8, 1.6, 2.4, 3.2, 4.0 and 4.8 s, so the white scene is first seen at
// 2.4 s and the blue one at 4.0 s.
class FfmpegVideoScanTest : public test::TempFolderTest {
protected:
    std::filesystem::path make_clip(const Clip& clip) {
        const std::filesystem::path path = dir_ / clip.file_name;
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x202020:s=320x240:r=10:d=2"
            " -f lavfi -i color=c=white:s=320x240:r=10:d=2 -f lavfi -i color=c=0x2040C0:s=320x240:r=10:d=2"
            " -filter_complex '[0][1][2]concat=n=3:v=1:a=0,format=yuv420p' -threads 1 -c:v " +
            clip.encoder + " '" + path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    Result<model::VideoScanResult, std::string> scan(const std::filesystem::path& path) {
        return extract_video_scenes(media_, path, 0.08);
    }

    platform::FfmpegMedia media_;
};

std::vector<std::uint8_t> pixel_at(const model::VideoSceneCandidate& candidate, std::uint32_t x = 0,
                                   std::uint32_t y = 0) {
    const std::string_view url = candidate.thumbnail_data_url;
    auto png = util::decode_base64_strict(url.substr(url.find(',') + 1));
    if (!png) return {};
    auto picture = image::decode_image(*png);
    if (!picture || x >= picture->width || y >= picture->height) return {};
    const auto at = picture->pixels.begin() + (std::ptrdiff_t{y} * picture->width + x) * 4;
    return {at, at + 4};
}

void expect_colour(const std::vector<std::uint8_t>& pixel, std::vector<int> rgb) {
    ASSERT_EQ(pixel.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[i], rgb[i], 8) << "channel " << i;
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(FfmpegVideoScanTest, FindsTheSceneCutsOfRealClips) {
    for (const Clip& clip : {Clip{"clip.mp4", "libx264"}, Clip{"clip.webm", "libvpx-vp9 -deadline realtime"}}) {
        SCOPED_TRACE(clip.file_name);
        auto result = scan(make_clip(clip));
        ASSERT_TRUE(result) << result.error();
        EXPECT_NEAR(result->duration_seconds, 5.9, 1e-6);
        ASSERT_EQ(result->candidates.size(), 3u);
        const std::vector<double> times = {0.0, 2.4, 4.0};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(result->candidates[i].timestamp_seconds, times[i], 1e-6);
            EXPECT_EQ(std::make_pair(result->candidates[i].width, result->candidates[i].height),
                      std::make_pair(320u, 240u));
        }
        expect_colour(pixel_at(result->candidates[0]), {0x20, 0x20, 0x20});
        expect_colour(pixel_at(result->candidates[1]), {255, 255, 255});
        expect_colour(pixel_at(result->candidates[2]), {0x20, 0x40, 0xC0});
    }
}

// FFmpeg's media layer, watched. With `every_frame`, its readers decode every frame: no frame is
// passed over and none is planned, so the scan samples from every frame of the recording.
// Otherwise they are FFmpeg's own, and the samples read by readers not moved to a stretch between
// key frames are counted.
class WatchedMedia final : public platform::MediaFramework {
public:
    explicit WatchedMedia(bool every_frame) : every_frame_(every_frame) {}

    Result<std::unique_ptr<platform::MediaSession>, platform::MediaError> start() const override {
        auto session = media_.start();
        if (!session) return unexpected(session.error());
        return std::unique_ptr<platform::MediaSession>(std::make_unique<Session>(std::move(*session), *this));
    }

    mutable std::atomic<int> samples_read_whole{0};

private:
    class Reader final : public platform::MediaSourceReader {
    public:
        Reader(std::unique_ptr<platform::MediaSourceReader> reader, const WatchedMedia& media)
            : reader_(std::move(reader)), media_(media) {}
        void decode_on_one_thread() override { reader_->decode_on_one_thread(); }
        Result<void, platform::MediaError> set_rgb32_output() override { return reader_->set_rgb32_output(); }
        Result<platform::VideoFrameSize, platform::MediaError> frame_size() override { return reader_->frame_size(); }
        Result<std::unique_ptr<platform::MediaSample>, platform::MediaError> read_sample() override {
            if (!in_stretch_) ++media_.samples_read_whole;
            return reader_->read_sample();
        }
        void pass_over_frames_before(std::int64_t timestamp) override {
            if (!media_.every_frame_) reader_->pass_over_frames_before(timestamp);
        }
        void pass_over_frames_except(std::vector<std::int64_t> wanted) override {
            if (!media_.every_frame_) reader_->pass_over_frames_except(std::move(wanted));
        }
        std::optional<std::int64_t> latest_passed_over() const override { return reader_->latest_passed_over(); }
        std::optional<std::vector<std::int64_t>> frame_times() override {
            if (media_.every_frame_) return std::nullopt;
            return reader_->frame_times();
        }
        std::vector<std::int64_t> key_frame_times() const override { return reader_->key_frame_times(); }
        bool read_between_key_frames(std::int64_t start, std::optional<std::int64_t> end) override {
            in_stretch_ = reader_->read_between_key_frames(start, end);
            return in_stretch_;
        }

    private:
        std::unique_ptr<platform::MediaSourceReader> reader_;
        const WatchedMedia& media_;
        bool in_stretch_ = false;
    };

    class Session final : public platform::MediaSession {
    public:
        Session(std::unique_ptr<platform::MediaSession> session, const WatchedMedia& media)
            : session_(std::move(session)), media_(media) {}
        Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> open(
            const std::filesystem::path& path) override {
            return wrap(session_->open(path));
        }
        Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> open_for_frame_times(
            const std::filesystem::path& path) override {
            return wrap(session_->open_for_frame_times(path));
        }

    private:
        Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> wrap(
            Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> reader) {
            if (!reader) return unexpected(reader.error());
            return std::unique_ptr<platform::MediaSourceReader>(std::make_unique<Reader>(std::move(*reader), media_));
        }

        std::unique_ptr<platform::MediaSession> session_;
        const WatchedMedia& media_;
    };

    platform::FfmpegMedia media_;
    bool every_frame_;
};

TEST_F(FfmpegVideoScanTest, PassingOverFramesAndReadingStretchesChangeNothingInTheResult) {
    // Moving pictures with B-frames that other frames are decoded from and ones that none are, in
    // MP4 (with its edit list) and Matroska, and in WebM without B-frames; a low threshold chooses
    // many frames. With a key frame at least every second the stretches between them are read
    // side by side; an open GOP's frames before its key frame lie in the stretch before, and an
    // MPEG-TS is seeked in by its packets' times; either way the result is that of a whole read.
    struct Clip {
        std::string name;
        std::string encoder;
        std::optional<bool> in_stretches;  // none: either
    };
    for (const auto& [name, encoder, in_stretches] :
         std::vector<Clip>{{"moving.mp4", "-c:v libx264 -bf 3 -b-pyramid normal", false},
                           {"moving.webm", "-c:v libvpx-vp9 -deadline realtime", std::nullopt},
                           {"moving.mkv", "-c:v libx264 -bf 2", false},
                           {"keyed.mp4", "-c:v libx264 -bf 3 -b-pyramid normal -g 30", true},
                           {"keyed.webm", "-c:v libvpx-vp9 -deadline realtime -g 30", true},
                           {"keyed.mkv", "-c:v libx264 -bf 2 -g 45", true},
                           {"open-gop.mp4", "-c:v libx264 -bf 3 -g 30 -x264-params open-gop=1", std::nullopt},
                           {"keyed.ts", "-c:v libx264 -bf 2 -g 30", std::nullopt}}) {
        SCOPED_TRACE(name);
        const auto path = dir_ / name;
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x240:r=30:d=6 -pix_fmt yuv420p -threads 1 " +
            encoder + " '" + path.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const WatchedMedia watched(false);
        auto scanned = extract_video_scenes(watched, path, 0.02);
        auto every_frame = extract_video_scenes(WatchedMedia(true), path, 0.02);
        ASSERT_TRUE(scanned) << scanned.error();
        ASSERT_TRUE(every_frame) << every_frame.error();
        EXPECT_GT(every_frame->candidates.size(), 3u);
        EXPECT_TRUE(*scanned == *every_frame);
        if (in_stretches) {
            EXPECT_EQ(watched.samples_read_whole == 0, *in_stretches);
        }
    }
}

TEST_F(FfmpegVideoScanTest, TruncatedFileEndsTheScanCleanly) {
    const auto whole = make_clip({"clip.webm", "libvpx-vp9 -deadline realtime"});
    const auto cut = dir_ / "cut.webm";
    std::filesystem::copy_file(whole, cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
    auto result = scan(cut);
    ASSERT_TRUE(result) << result.error();
    EXPECT_LT(result->duration_seconds, 5.9);
    ASSERT_FALSE(result->candidates.empty());
    EXPECT_EQ(result->candidates[0].timestamp_seconds, 0.0);
}

TEST_F(FfmpegVideoScanTest, FilesThatAreNoVideoFailWithTheReadersText) {
    const auto text_file = dir_ / "notes.mp4";
    std::ofstream(text_file) << "not a video at all\n";
    auto result = scan(text_file);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "動画ファイルの読み込みに失敗: Invalid data found when processing input (0xBEBBB1B7)");

    // A URL is not a path: it names no file here, and is not fetched.
    EXPECT_EQ(scan("http://127.0.0.1:9/clip.mp4").error(), "指定された動画ファイルが見つかりません");
}

// A recording whose frame size changes on the way (a window resized while it was recorded) gives
// every frame at the size it began with: the later ones scaled, not read as rows of another width.
TEST_F(FfmpegVideoScanTest, FramesOfAnotherSizeAreScaledToTheFirst) {
    const auto part = [&](const std::string& name, const std::string& size, const std::string& picture) {
        const auto path = dir_ / name;
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i " + picture + ":s=" + size +
                                    ":r=10:d=2 -vf drawbox=x=iw/2:y=0:w=iw/2:h=ih:color=0x2040C0:t=fill -threads 1 "
                                    "-c:v libvpx -deadline realtime '" +
                                    path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    };
    const auto joined = [&](const std::string& name, const std::filesystem::path& first,
                            const std::filesystem::path& second) {
        const auto list = dir_ / (name + ".txt");
        std::ofstream(list) << "file '" << first.string() << "'\nfile '" << second.string() << "'\n";
        const auto path = dir_ / name;
        const std::string command =
            "ffmpeg -nostdin -v error -y -f concat -safe 0 -i '" + list.string() + "' -c copy '" + path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    };
    // Dark grey, then white with a blue right half; the colour of the left half is the picture's.
    const auto small_grey = part("small-grey.webm", "160x120", "color=c=0x202020");
    const auto small_white = part("small-white.webm", "160x120", "color=c=white");
    const auto large_grey = part("large-grey.webm", "320x240", "color=c=0x202020");
    const auto large_white = part("large-white.webm", "320x240", "color=c=white");
    struct Case {
        std::filesystem::path video;
        std::uint32_t width;
        std::uint32_t height;
    };
    for (const auto& [video, width, height] : {Case{joined("grows.webm", small_grey, large_white), 160, 120},
                                               Case{joined("shrinks.webm", large_grey, small_white), 320, 240}}) {
        SCOPED_TRACE(video.filename());
        auto result = scan(video);
        ASSERT_TRUE(result) << result.error();
        ASSERT_EQ(result->candidates.size(), 2u);
        for (const auto& candidate : result->candidates) {
            EXPECT_EQ(std::make_pair(candidate.width, candidate.height), std::make_pair(width, height));
        }
        const auto& white = result->candidates[1];
        EXPECT_NEAR(white.timestamp_seconds, 2.4, 1e-6);
        for (const std::uint32_t y : {0u, height / 2, height - 1}) {
            expect_colour(pixel_at(white, width / 4, y), {255, 255, 255});
            expect_colour(pixel_at(white, width * 3 / 4, y), {0x20, 0x40, 0xC0});
        }
    }
}

// Files found by fuzzing the reader, whose frame size changes in the middle of the stream (one grows
// from 32 x 24 to 15648 x 6144): each gives frames of the size its header reports, or a refusal,
// and costs little either way, as the decoder is not let make a picture far larger than that.
TEST_F(FfmpegVideoScanTest, StreamsWhoseFrameSizeRunsAwayGiveOneSizeOrARefusal) {
    const std::filesystem::path folder = std::filesystem::path(ZV_TESTDATA_DIR) / "video-frame-size-changes";
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(file.path().filename());
        ++files;
        const test::HeapPeak heap;
        auto session = media_.start().value();
        auto reader = session->open(file.path());
        ASSERT_TRUE(reader) << reader.error().text;
        ASSERT_TRUE((*reader)->set_rgb32_output());
        const auto size = (*reader)->frame_size().value();
        // A refusal names the stream's frame size and the limit that follows from it.
        const std::string refused = "動画のフレームが大きすぎます（" + std::to_string(size.width) + " × " +
                                    std::to_string(size.height) + " の動画で上限 ";
        for (;;) {
            auto sample = (*reader)->read_sample();
            if (!sample) {
                EXPECT_TRUE(sample.error().text.starts_with(refused) ||
                            sample.error().text.starts_with("Invalid data found"))
                    << sample.error().text;
                break;
            }
            if (!*sample) break;
            const auto buffer = (*sample)->lock_buffer();
            ASSERT_TRUE(buffer);
            EXPECT_EQ(buffer->size(), std::size_t{size.width} * size.height * 4);
        }

        auto result = scan(file.path());
        if (result) {
            for (const auto& candidate : result->candidates) {
                EXPECT_EQ(std::make_pair(candidate.width, candidate.height), std::make_pair(size.width, size.height));
            }
        } else {
            EXPECT_TRUE(result.error().starts_with("フレーム読取失敗: ")) << result.error();
        }
        if constexpr (test::kCountsAllocations) {
            EXPECT_LT(heap.bytes_above_rest(), 64u << 20);
        }
    }
    EXPECT_EQ(files, 4);
}

TEST(FfmpegErrorText, MessageWithTheCodeInHexadecimal) {
    EXPECT_EQ(platform::ffmpeg_error_text(AVERROR_EOF), "End of file (0xDFB9B0BB)");
    EXPECT_EQ(platform::ffmpeg_error_text(AVERROR(ENOENT)), "No such file or directory (0xFFFFFFFE)");
}

}  // namespace
}  // namespace zv::importer
