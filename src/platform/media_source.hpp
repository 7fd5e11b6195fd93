#pragma once
// The system's media decoding: a source reader that decodes the first video stream of a file to
// 32-bit RGB samples, read one at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace zv::platform {

// A failed media call, as users read it: the system's message followed by " (0x" and the code as
// eight upper-case hexadecimal digits ")", or that hexadecimal form alone when the system has no
// message for the code.
struct MediaError {
    std::string text;
};

struct VideoFrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One decoded picture of the video stream. pixels_at is called on the reader's thread; a sample may
// be handed to another thread for lock_buffer while the reader reads on.
class MediaSample {
public:
    virtual ~MediaSample() = default;
    // Presentation time in units of 100 nanoseconds from the start of the stream.
    virtual std::int64_t timestamp() const = 0;
    // The picture as one contiguous buffer of B, G, R, X bytes, rows of width x 4 bytes from the
    // top. Valid while the sample lives. The picture is converted only here, so samples that are
    // skipped cost no conversion.
    virtual Result<std::span<const std::uint8_t>, MediaError> lock_buffer() = 0;
    // The B, G, R, X bytes that lock_buffer holds where each of `rows` crosses each of `columns`,
    // row by row; empty when the sample holds less than a whole frame. Both lists lie inside the
    // frame. A few rows cost a fraction of converting the whole picture, which stays possible.
    virtual Result<std::vector<std::uint8_t>, MediaError> pixels_at(std::span<const std::uint32_t> rows,
                                                                    std::span<const std::uint32_t> columns) = 0;
};

// An open media file.
class MediaSourceReader {
public:
    virtual ~MediaSourceReader() = default;
    // Before set_rgb32_output: the stream is decoded on this reader's thread alone, as when several
    // readers read stretches of it side by side.
    virtual void decode_on_one_thread() {}
    // Asks for 32-bit RGB samples of the file's first video stream; fails when the file has no video
    // stream or it cannot be decoded to RGB.
    virtual Result<void, MediaError> set_rgb32_output() = 0;
    virtual Result<VideoFrameSize, MediaError> frame_size() = 0;
    // The next decoded sample of the stream; none when the stream has no more.
    virtual Result<std::unique_ptr<MediaSample>, MediaError> read_sample() = 0;
    // Frames presented before `timestamp` (100 ns units, as MediaSample's) are not wanted from now
    // on: the reader may pass over those that no other frame is decoded from instead of decoding
    // them, and read_sample then does not return them. Readers that cannot, decode them as before.
    virtual void pass_over_frames_before(std::int64_t /*timestamp*/) {}
    // Frames presented at none of the `wanted` times (sorted; 100 ns units, as MediaSample's) are
    // not wanted from now on, as with pass_over_frames_before.
    virtual void pass_over_frames_except(std::vector<std::int64_t> /*wanted*/) {}
    // The latest presentation time of a frame that may have been passed over; none when none was.
    // At the end of the stream this completes the times of the frames read.
    virtual std::optional<std::int64_t> latest_passed_over() const { return std::nullopt; }
    // The presentation times (100 ns units, as MediaSample's) of all the frames of the file's first
    // video stream, in order, as its packets give them: read through to the end without decoding,
    // so the reader gives no samples after it. None when a reader cannot tell them, or a packet has
    // no time.
    virtual std::optional<std::vector<std::int64_t>> frame_times() { return std::nullopt; }
    // After frame_times: the presentation times of the key frames among them (frames from which
    // decoding can start afresh), in order; none when the reader does not tell them.
    virtual std::vector<std::int64_t> key_frame_times() const { return {}; }
    // From now on, read_sample gives the frames decoded from the key frame presented at `start` (a
    // time key_frame_times gave) until the key frame presented at `end`, if any, comes up in
    // decoding order, and then ends: a stretch of the stream that decodes by itself. Frames that
    // come before `start` may be given too. False when the reader cannot start there.
    virtual bool read_between_key_frames(std::int64_t /*start*/, std::optional<std::int64_t> /*end*/) { return false; }
};

// The media layer while started; it shuts down when the session is destroyed, so readers opened
// from it must be destroyed first.
class MediaSession {
public:
    virtual ~MediaSession() = default;
    virtual Result<std::unique_ptr<MediaSourceReader>, MediaError> open(const std::filesystem::path& path) = 0;
    // A reader only for frame_times, which may leave out what decoding needs and so open sooner; it
    // may be opened on another thread while `open` runs.
    virtual Result<std::unique_ptr<MediaSourceReader>, MediaError> open_for_frame_times(
        const std::filesystem::path& path) {
        return open(path);
    }
};

class MediaFramework {
public:
    virtual ~MediaFramework() = default;
    virtual Result<std::unique_ptr<MediaSession>, MediaError> start() const = 0;
};

}  // namespace zv::platform
