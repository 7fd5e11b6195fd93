#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "image/image_codec.hpp"
#include "importer/video_scenes.hpp"
#include "platform/linux/ffmpeg_media.hpp"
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

std::vector<std::uint8_t> first_pixel(const model::VideoSceneCandidate& candidate) {
    const std::string_view url = candidate.thumbnail_data_url;
    auto png = util::decode_base64_strict(url.substr(url.find(',') + 1));
    if (!png) return {};
    auto picture = image::decode_image(*png);
    if (!picture) return {};
    return {picture->pixels.begin(), picture->pixels.begin() + 4};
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
        expect_colour(first_pixel(result->candidates[0]), {0x20, 0x20, 0x20});
        expect_colour(first_pixel(result->candidates[1]), {255, 255, 255});
        expect_colour(first_pixel(result->candidates[2]), {0x20, 0x40, 0xC0});
    }
}

// FFmpeg's media layer with readers that decode every frame: no frame is passed over and none is
// planned, so the scan samples from every frame of the recording.
class EveryFrameMedia final : public platform::MediaFramework {
public:
    Result<std::unique_ptr<platform::MediaSession>, platform::MediaError> start() const override {
        auto session = media_.start();
        if (!session) return unexpected(session.error());
        return std::unique_ptr<platform::MediaSession>(std::make_unique<Session>(std::move(*session)));
    }

private:
    class Reader final : public platform::MediaSourceReader {
    public:
        explicit Reader(std::unique_ptr<platform::MediaSourceReader> reader) : reader_(std::move(reader)) {}
        Result<void, platform::MediaError> set_rgb32_output() override { return reader_->set_rgb32_output(); }
        Result<platform::VideoFrameSize, platform::MediaError> frame_size() override { return reader_->frame_size(); }
        Result<std::unique_ptr<platform::MediaSample>, platform::MediaError> read_sample() override {
            return reader_->read_sample();
        }

    private:
        std::unique_ptr<platform::MediaSourceReader> reader_;
    };

    class Session final : public platform::MediaSession {
    public:
        explicit Session(std::unique_ptr<platform::MediaSession> session) : session_(std::move(session)) {}
        Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> open(
            const std::filesystem::path& path) override {
            auto reader = session_->open(path);
            if (!reader) return unexpected(reader.error());
            return std::unique_ptr<platform::MediaSourceReader>(std::make_unique<Reader>(std::move(*reader)));
        }

    private:
        std::unique_ptr<platform::MediaSession> session_;
    };

    platform::FfmpegMedia media_;
};

TEST_F(FfmpegVideoScanTest, PassingOverFramesChangesNothingInTheResult) {
    // Moving pictures with B-frames that other frames are decoded from and ones that none are, in
    // MP4 (with its edit list) and Matroska, and in WebM without B-frames; a low threshold chooses
    // many frames.
    for (const auto& [name, encoder] :
         std::vector<std::pair<std::string, std::string>>{{"moving.mp4", "-c:v libx264 -bf 3 -b-pyramid normal"},
                                                          {"moving.webm", "-c:v libvpx-vp9 -deadline realtime"},
                                                          {"moving.mkv", "-c:v libx264 -bf 2"}}) {
        SCOPED_TRACE(name);
        const auto path = dir_ / name;
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x240:r=30:d=6 -pix_fmt yuv420p -threads 1 " +
            encoder + " '" + path.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        auto scanned = extract_video_scenes(media_, path, 0.02);
        auto every_frame = extract_video_scenes(EveryFrameMedia(), path, 0.02);
        ASSERT_TRUE(scanned) << scanned.error();
        ASSERT_TRUE(every_frame) << every_frame.error();
        EXPECT_GT(every_frame->candidates.size(), 3u);
        EXPECT_TRUE(*scanned == *every_frame);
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

TEST(FfmpegErrorText, MessageWithTheCodeInHexadecimal) {
    EXPECT_EQ(platform::ffmpeg_error_text(AVERROR_EOF), "End of file (0xDFB9B0BB)");
    EXPECT_EQ(platform::ffmpeg_error_text(AVERROR(ENOENT)), "No such file or directory (0xFFFFFFFE)");
}

}  // namespace
}  // namespace zv::importer
