/*
 * Makes small videos with the ffmpeg program and reads them back through FfmpegMedia, comparing
 * sizes, pixels and frame times. The fixture's open() starts a session, keeps it in session_ and
 * returns a reader; a test then sets RGB32 output, reads samples until an empty one marks the end,
 * and locks a sample's buffer to get at its pixels. Tests that use session_ directly need an
 * earlier open() to have filled it. Times count in 100 ns steps, so frames at 10 a second are
 * 1'000'000 apart.
 */
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/ffmpeg_media.hpp"
#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"

namespace zv::platform {
namespace {

struct ClipShape {
    std::uint32_t width;
    std::uint32_t height;
    std::string pixel_format;
    std::string encoder;
};

// One frame per clip, dark grey with the last 8 columns white, so that a picture whose rows were
// laid out wrongly, or whose right edge was lost, shows it. All clips come from one run of ffmpeg.
class FfmpegMediaTest : public test::TempFolderTest {
protected:
    // The encoder is not part of the name, so two shapes with the same size and pixel format would
    // share one file.
    std::filesystem::path clip_path(const ClipShape& shape) const {
        return dir_ /
               (std::to_string(shape.width) + "x" + std::to_string(shape.height) + "-" + shape.pixel_format + ".mkv");
    }

    // Builds one filter graph: a single grey frame is split into a stream per shape, and each
    // stream is scaled, given its white box and converted. A first shape of 200 x 120 adds a chain
    // from [s0] to [o0], which -map sends to that shape's own file.
    void make_clips(const std::vector<ClipShape>& shapes) {
        std::string graph = "color=c=0x202020:s=1920x1080:r=1:d=1,format=rgb24,split=" + std::to_string(shapes.size());
        std::string outputs;
        // The labels of all split outputs have to stand right behind the split, before the first
        // chain, so they need a loop of their own.
        for (std::size_t i = 0; i < shapes.size(); ++i) graph += "[s" + std::to_string(i) + "]";
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const auto& shape = shapes[i];
            // The box is drawn after scaling, so it is 8 columns wide at every size.
            graph += ";[s" + std::to_string(i) + "]scale=" + std::to_string(shape.width) + ":" +
                     std::to_string(shape.height) +
                     ",drawbox=x=iw-8:y=0:w=8:h=ih:color=white:t=fill,format=" + shape.pixel_format + "[o" +
                     std::to_string(i) + "]";
            outputs += " -map '[o" + std::to_string(i) + "]' -threads 1 -c:v " + shape.encoder + " '" +
                       clip_path(shape).string() + "'";
        }
        const auto [status, output] =
            test::run_tool("ffmpeg -nostdin -v error -y -filter_complex '" + graph + "'" + outputs);
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ(status, 0) << output;
    }

    // Each call replaces the session held by the fixture, but only once start() has succeeded.
    Result<std::unique_ptr<MediaSourceReader>, MediaError> open(const std::filesystem::path& path) {
        auto session = media_.start();
        if (!session) return unexpected(session.error());
        session_ = std::move(*session);
        return session_->open(path);
    }

    // A moving test picture of `seconds` at 10 frames a second, 160 x 120, every frame different,
    // encoded with `encoder`.
    std::filesystem::path make_moving_clip(const std::string& name, const std::string& encoder, int seconds) {
        const auto path = dir_ / name;
        const auto [status, output] = test::run_tool(
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=160x120:r=10:d=" + std::to_string(seconds) +
            " -pix_fmt yuv420p -threads 1 " + encoder + " '" + path.string() + "'");
        // EXPECT, because ASSERT can only be used in a function that returns void.
        EXPECT_EQ(status, 0) << output;
        return path;
    }

    FfmpegMedia media_;
    std::unique_ptr<MediaSession> session_;
};

// Rows follow each other without padding, 4 bytes a pixel: for width 200, x 199 and y 1 the offset
// is (200 + 199) * 4 = 1596. Nothing is checked, so callers must know that the buffer is large
// enough.
const std::uint8_t* pixel(std::span<const std::uint8_t> bgrx, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    return bgrx.data() + (std::size_t{y} * width + x) * 4;
}

TEST_F(FfmpegMediaTest, EveryFrameSizeGivesWholeRowsWithTheRightEdgeInPlace) {
    // Widths that are no multiple of 16 (the scaler writes whole blocks past a row's end), common
    // screen sizes and odd heights, in 4:2:0 and 4:4:4.
    const std::vector<ClipShape> shapes = {
        {200, 120, "yuv420p", "libx264 -preset ultrafast"},
        {333, 200, "yuv420p", "ffv1"},
        {1000, 600, "yuv420p", "mpeg4"},
        {1004, 600, "yuv444p", "libx264 -preset ultrafast"},
        {1738, 892, "yuv420p", "libx264 -preset ultrafast"},
        {1740, 892, "yuv420p", "libx264 -preset ultrafast"},
        {1739, 892, "yuv444p", "libx264 -preset ultrafast"},
        {1366, 768, "yuv420p", "libx264 -preset ultrafast"},
        {1920, 1080, "yuv444p", "libx264 -preset ultrafast"},
        {642, 481, "yuv444p", "ffv1"},
        {643, 481, "yuv420p", "ffv1"},
    };
    make_clips(shapes);
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + shape.pixel_format);
        auto reader = open(clip_path(shape));
        ASSERT_TRUE(reader) << reader.error().text;
        ASSERT_TRUE((*reader)->set_rgb32_output());
        const auto size = (*reader)->frame_size();
        ASSERT_TRUE(size);
        EXPECT_EQ(std::make_pair(size->width, size->height), std::make_pair(shape.width, shape.height));
        auto sample = (*reader)->read_sample();
        // Checks first that the read did not fail, then that it gave a sample, since a read at the
        // end of the video succeeds with an empty one.
        ASSERT_TRUE(sample && *sample);
        const auto buffer = (**sample).lock_buffer();
        ASSERT_TRUE(buffer) << buffer.error().text;
        // Asserted before any pixel is looked at, as pixel() would read past the end of a short
        // buffer. A 200 x 120 picture takes exactly 96000 bytes.
        ASSERT_EQ(buffer->size(), std::size_t{shape.width} * shape.height * 4);
        const std::uint32_t last_row = shape.height - 1;
        // White starts at width - 8, so width - 10 is still grey with a column to spare: for width
        // 200 these are columns 192 and 190. The last row is included because an error in the row
        // length adds up from row to row.
        for (const auto& [x, y, level] :
             {std::tuple{0U, 0U, 0x20}, std::tuple{shape.width - 10, last_row, 0x20},
              std::tuple{shape.width - 1, 0U, 0xFF}, std::tuple{shape.width - 1, last_row, 0xFF}}) {
            const std::uint8_t* p = pixel(*buffer, shape.width, x, y);
            // The tolerance allows for lossy encoding and colour conversion: grey passes from 22
            // to 42. The fourth byte of a pixel is not compared.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], level, 10) << "x " << x << " y " << y << " channel " << c;
        }
    }
}

TEST_F(FfmpegMediaTest, PixelsAtAreThePixelsOfTheWholePicture) {
    // Chroma rows shared by 1, 2 and 4 picture rows, interleaved chroma, grey, even and odd sizes;
    // luma and chroma change from row to row and column to column, so a band converted with the
    // wrong chroma rows, or by another method than the whole picture, shows it.
    struct Layout {
        std::uint32_t width;
        std::uint32_t height;
        std::string pixel_format;
        std::string encoder;
        std::string extension;
    };
    const std::vector<Layout> layouts = {
        {1280, 720, "yuv420p", "libx264 -preset ultrafast", "mkv"},
        {643, 480, "yuv420p", "ffv1", "mkv"},
        {643, 481, "yuv420p", "ffv1", "mkv"},
        {333, 201, "yuv422p", "ffv1", "mkv"},
        {334, 200, "yuv422p", "ffv1", "mkv"},
        {320, 240, "yuv410p", "ffv1", "mkv"},
        {642, 481, "yuv444p", "ffv1", "mkv"},
        {320, 242, "nv12", "rawvideo", "nut"},
        {200, 121, "gray", "ffv1", "mkv"},
    };
    for (const auto& layout : layouts) {
        const std::string name =
            std::to_string(layout.width) + "x" + std::to_string(layout.height) + " " + layout.pixel_format;
        SCOPED_TRACE(name);
        const auto path = dir_ / (layout.pixel_format + "-" + std::to_string(layout.width) + "x" +
                                  std::to_string(layout.height) + "." + layout.extension);
        // The pattern is computed in 4:4:4 and only then converted to the layout's format. The
        // commas inside mod() are escaped, as a bare one would end the filter. Luma at column 2,
        // row 3 is 2 * 7 + 3 * 13 = 53.
        const auto [status, output] = test::run_tool(
            "ffmpeg -nostdin -v error -y -f lavfi -i 'color=black:s=" + std::to_string(layout.width) + "x" +
            std::to_string(layout.height) +
            ":r=1:d=1,format=yuv444p,geq=lum=mod(X*7+Y*13\\,256):cb=mod(Y*11+X\\,256):cr=mod(X*5+Y*29\\,256),"
            "format=" +
            layout.pixel_format + "' -threads 1 -c:v " + layout.encoder + " '" + path.string() + "'");
        ASSERT_EQ(status, 0) << output;
        auto reader = open(path);
        ASSERT_TRUE(reader) << reader.error().text;
        ASSERT_TRUE((*reader)->set_rgb32_output());
        auto sample = (*reader)->read_sample();
        ASSERT_TRUE(sample && *sample);
        std::vector<std::uint32_t> rows;
        for (std::uint32_t y = layout.height; y-- > 0;) rows.push_back(y);  // every row, bottom up
        const std::vector<std::uint32_t> columns = {0, 1, layout.width / 2, layout.width - 2, layout.width - 1};
        // Asked before lock_buffer(), so the answer cannot be cut out of a whole picture which
        // that call has already produced.
        const auto pixels = (**sample).pixels_at(rows, columns);
        ASSERT_TRUE(pixels) << pixels.error().text;
        const auto whole = (**sample).lock_buffer();
        ASSERT_TRUE(whole) << whole.error().text;
        ASSERT_EQ(pixels->size(), rows.size() * columns.size() * 4);
        std::size_t mismatches = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::uint8_t* expected = pixel(*whole, layout.width, columns[c], rows[r]);
                // The answer is packed in the order asked, not in picture order: with 5 columns, r
                // 2 and c 3 give entry 13, at byte 52.
                const std::uint8_t* got = pixels->data() + (r * columns.size() + c) * 4;
                mismatches += std::equal(got, got + 3, expected) ? 0 : 1;
            }
        }
        // No tolerance here, as both ways start from the same decoded frame. Counting gives one
        // message per layout instead of one per pixel.
        EXPECT_EQ(mismatches, 0u);
    }

    // Places outside the picture are refused.
    const std::vector<std::uint32_t> inside = {0};
    // One past the last column, 199, and also past the last row, 120, of the grey picture, so the
    // same value serves for both refusals.
    const std::vector<std::uint32_t> outside = {200};
    auto reader = open(dir_ / "gray-200x121.mkv");
    ASSERT_TRUE(reader && (*reader)->set_rgb32_output());
    auto sample = (*reader)->read_sample();
    ASSERT_TRUE(sample && *sample);
    EXPECT_FALSE((**sample).pixels_at(inside, outside));
    EXPECT_FALSE((**sample).pixels_at(outside, inside));
}

TEST_F(FfmpegMediaTest, FramesPassedOverLeaveTheOthersAsTheyWere) {
    // 3 s at 10 frames a second with B-frames that no other frame is decoded from, every frame
    // different.
    const auto path = make_moving_clip("moving.mp4", "-c:v libx264 -bf 3 -b-pyramid none", 3);
    // This is 1.5 s, so the frame at 1.4 s is the latest one passed over, the 14'000'000 expected
    // below.
    constexpr std::int64_t kWantedFrom = 15'000'000;
    using Frames = std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>>;
    // Opens the clip anew and calls pass_over after the output is set and before the first read.
    // The pixels are copied because each sample is gone after its turn of the loop.
    const auto read_all = [&](const std::function<void(MediaSourceReader&)>& pass_over) {
        Frames frames;
        auto reader = open(path);
        EXPECT_TRUE(reader && (*reader)->set_rgb32_output());
        if (!reader) return std::make_pair(frames, std::optional<std::int64_t>());
        pass_over(**reader);
        // A failed read ends this loop as quietly as the end of the video does, so the checks on
        // the returned frames have to catch it.
        while (auto sample = (*reader)->read_sample()) {
            if (!*sample) break;
            const auto buffer = (**sample).lock_buffer();
            EXPECT_TRUE(buffer);
            if (buffer) frames.emplace_back((**sample).timestamp(), std::vector(buffer->begin(), buffer->end()));
        }
        return std::make_pair(frames, (*reader)->latest_passed_over());
    };
    const auto [every, none_passed] = read_all([](MediaSourceReader&) {});
    ASSERT_EQ(every.size(), 30u);
    EXPECT_FALSE(none_passed);

    // The times told ahead are those of the frames read.
    auto ahead = open(path);
    ASSERT_TRUE(ahead);
    const auto times = (*ahead)->frame_times();
    ASSERT_TRUE(times);
    std::vector<std::int64_t> read_times;
    for (const auto& frame : every) read_times.push_back(frame.first);
    EXPECT_EQ(*times, read_times);

    // Frames before a time, or at none of the times listed (every fourth frame, and 0.7 s), are not
    // wanted.
    std::vector<std::int64_t> listed = {7'000'000};
    for (std::size_t i = 0; i < times->size(); i += 4) listed.push_back((*times)[i]);
    std::sort(listed.begin(), listed.end());
    // The last frame listed is number 28 of 0 to 29, so frame 29 at 2.9 s is the latest passed
    // over wherever the list is used.
    for (const auto& [what, pass_over, wanted, latest] :
         std::vector<std::tuple<std::string, std::function<void(MediaSourceReader&)>, std::function<bool(std::int64_t)>,
                                std::int64_t>>{
             {"before", [&](MediaSourceReader& r) { r.pass_over_frames_before(kWantedFrom); },
              [&](std::int64_t time) { return time >= kWantedFrom; }, 14'000'000},
             {"listed", [&](MediaSourceReader& r) { r.pass_over_frames_except(listed); },
              [&](std::int64_t time) { return std::binary_search(listed.begin(), listed.end(), time); }, 29'000'000},
             {"both",
              [&](MediaSourceReader& r) {
                  r.pass_over_frames_except(listed);
                  r.pass_over_frames_before(kWantedFrom);
              },
              [&](std::int64_t time) {
                  return std::binary_search(listed.begin(), listed.end(), time) && time >= kWantedFrom;
              },
              29'000'000}}) {
        SCOPED_TRACE(what);
        const auto [came, latest_passed] = read_all(pass_over);
        EXPECT_EQ(latest_passed, latest);
        // Unwanted frames are tolerated below, so this is what shows that any were left out at
        // all.
        EXPECT_LT(came.size(), every.size());
        // Every wanted frame comes, in order and with the same pixels; any other that comes is one
        // the others were decoded from, and equally whole.
        auto next = came.begin();
        // Walks both lists together, and next moves on only when the times match. A frame that
        // came twice, out of order or at an unknown time holds next back for good, and the check
        // after the loop fails.
        for (const auto& frame : every) {
            if (next != came.end() && next->first == frame.first) {
                EXPECT_TRUE(next->second == frame.second) << "frame at " << frame.first;
                ++next;
            } else {
                EXPECT_FALSE(wanted(frame.first)) << "frame at " << frame.first;
            }
        }
        EXPECT_EQ(next, came.end());
    }
}

TEST_F(FfmpegMediaTest, FrameTimesReadAheadAreThoseOfTheFramesDecoded) {
    // MP4 (with its edit list) and Matroska headers name the video stream and its time base, so the
    // reader for frame times opens them without probing; MPEG-TS names its streams only as packets
    // come, so that reader probes it first.
    for (const auto& [name, encoder] :
         std::vector<std::pair<std::string, std::string>>{{"moving.mp4", "-c:v libx264 -bf 3 -b-pyramid normal"},
                                                          {"moving.mkv", "-c:v libx264 -bf 2"},
                                                          {"moving.webm", "-c:v libvpx-vp9 -deadline realtime"},
                                                          {"moving.ts", "-c:v libx264 -bf 2"}}) {
        SCOPED_TRACE(name);
        const auto path = make_moving_clip(name, encoder, 2);
        auto decoding = open(path);
        ASSERT_TRUE(decoding && (*decoding)->set_rgb32_output());
        std::vector<std::int64_t> decoded;
        while (auto sample = (*decoding)->read_sample()) {
            if (!*sample) break;
            decoded.push_back((**sample).timestamp());
        }
        ASSERT_EQ(decoded.size(), 20u);
        auto ahead = session_->open_for_frame_times(path);
        ASSERT_TRUE(ahead);
        // With B-frames the packets lie in the file in decoding order, so their times have to be
        // put in display order to match.
        EXPECT_EQ((*ahead)->frame_times(), decoded);
    }
}

TEST_F(FfmpegMediaTest, StretchesBetweenKeyFramesHoldTheFramesOfAWholeRead) {
    // 3 s at 10 frames a second with a key frame at least every second. One reader decoding on one
    // thread reads the stretches last first; each gives the frames of a whole read between its key
    // frames, with the same pixels.
    for (const auto& [name, encoder] :
         std::vector<std::pair<std::string, std::string>>{{"keyed.mp4", "-c:v libx264 -bf 3 -b-pyramid normal -g 10"},
                                                          {"keyed.mkv", "-c:v libx264 -bf 2 -g 10"},
                                                          {"keyed.webm", "-c:v libvpx-vp9 -deadline realtime -g 10"}}) {
        SCOPED_TRACE(name);
        const auto path = make_moving_clip(name, encoder, 3);
        using Frames = std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>>;
        const auto read = [](MediaSourceReader& reader) {
            Frames frames;
            while (auto sample = reader.read_sample()) {
                if (!*sample) break;
                const auto buffer = (**sample).lock_buffer();
                EXPECT_TRUE(buffer);
                if (buffer) frames.emplace_back((**sample).timestamp(), std::vector(buffer->begin(), buffer->end()));
            }
            return frames;
        };
        auto whole = open(path);
        ASSERT_TRUE(whole && (*whole)->set_rgb32_output());
        const Frames every = read(**whole);
        ASSERT_EQ(every.size(), 30u);

        auto ahead = session_->open_for_frame_times(path);
        ASSERT_TRUE(ahead && (*ahead)->frame_times());
        const auto keys = (*ahead)->key_frame_times();
        // With a key frame at least every 10 frames, 30 frames hold 3 or more.
        ASSERT_GE(keys.size(), 3u);
        EXPECT_EQ(keys.front(), every.front().first);

        // One reader serves all stretches, so it has to go back to an earlier key frame after it
        // has read a later stretch to its end.
        auto stretches = session_->open(path);
        ASSERT_TRUE(stretches);
        (*stretches)->decode_on_one_thread();
        ASSERT_TRUE((*stretches)->set_rgb32_output());
        for (std::size_t k = keys.size(); k-- > 0;) {
            // The last key frame has no end, so its stretch runs to the end of the clip. With key
            // frames at 0, 1 and 2 s, k = 1 covers 10'000'000 up to but not including 20'000'000,
            // which is frames 10 to 19.
            const std::optional<std::int64_t> end = k + 1 < keys.size() ? std::optional(keys[k + 1]) : std::nullopt;
            ASSERT_TRUE((*stretches)->read_between_key_frames(keys[k], end));
            const auto within = [&](std::int64_t time) { return time >= keys[k] && (!end || time < *end); };
            Frames came = read(**stretches);
            // Frames from outside the stretch may come as well and are dropped by their time; only
            // those inside have to be complete and equal.
            std::erase_if(came, [&](const auto& frame) { return !within(frame.first); });
            Frames expected;
            std::copy_if(every.begin(), every.end(), std::back_inserter(expected),
                         [&](const auto& frame) { return within(frame.first); });
            // Without this, two empty lists would compare as equal and pass.
            EXPECT_FALSE(expected.empty());
            EXPECT_TRUE(came == expected) << "stretch from " << keys[k];
        }
    }
}

TEST_F(FfmpegMediaTest, OnlyRegularFilesAreOpened) {
    const auto fifo = dir_ / "video.mp4";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so an ordinary
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(open(fifo).error().text, "not a regular file");
    // The number is the negative errno in 32 bits: 0xFFFFFFEB is -21, EISDIR, and 0xFFFFFFFE below
    // is -2, ENOENT.
    EXPECT_EQ(open(dir_).error().text, "Is a directory (0xFFFFFFEB)");
    EXPECT_EQ(open(dir_ / "absent.mp4").error().text, "No such file or directory (0xFFFFFFFE)");
}

TEST_F(FfmpegMediaTest, FilesNamedInsideTheInputAreNotOpened) {
    // A playlist naming a real clip beside it: reading it would mean opening that clip by name.
    const ClipShape shape{64, 48, "yuv420p", "libx264 -preset ultrafast"};
    // The clip is really made, so that a refusal cannot be put down to its absence.
    make_clips({shape});
    const auto clip = clip_path(shape);
    const auto playlist = dir_ / "list.ffconcat";
    test::write_text_file(playlist, "ffconcat version 1.0\nfile '" + clip.filename().string() + "'\n");
    // The playlist may be refused on opening, on setting the output or on reading; only a picture
    // coming out of it fails the test.
    auto reader = open(playlist);
    if (!reader) return;  // refused while probing
    if (!(*reader)->set_rgb32_output()) return;
    auto sample = (*reader)->read_sample();
    EXPECT_FALSE(sample && *sample);
}

}  // namespace
}  // namespace zv::platform
