#pragma once
// Reading a recording a stretch between key frames at a time, several stretches side by side, each
// on a reader of its own: a stretch decodes by itself, so the frames read are those of a read of
// the whole recording.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "image/rgba_image.hpp"
#include "platform/media_source.hpp"
#include "util/shared_work.hpp"

namespace zv::importer {

// A stretch of the recording from one key frame to the next (or to the end), with the times of
// the frames wanted from it, in order.
struct Stretch {
    std::int64_t start = 0;
    std::optional<std::int64_t> end;
    std::vector<std::int64_t> planned;

    bool holds(std::int64_t time) const { return time >= start && (!end || time < *end); }
};

// A reader that reads stretches of the recording, and a picture kept with it for what its user
// makes of the frames, so that the picture's memory serves one stretch after another.
struct StretchReader {
    std::unique_ptr<platform::MediaSourceReader> reader;
    image::RgbaImage picture;
};

// Readers of stretches, each decoding on one thread, opened as the threads that read stretches
// first need one and kept for their next stretch.
class StretchReaders {
public:
    StretchReaders(platform::MediaSession& session, std::filesystem::path path, platform::VideoFrameSize size)
        : session_(session), path_(std::move(path)), size_(size) {}

    // An idle reader, else a new one of frames of `size`; none when none can be opened.
    std::unique_ptr<StretchReader> take();
    void give(std::unique_ptr<StretchReader> reader);
    // Closes the idle readers beyond the first `count`, and with them their decoders' frames.
    void keep(std::size_t count);

private:
    platform::MediaSession& session_;
    std::filesystem::path path_;
    platform::VideoFrameSize size_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<StretchReader>> idle_;
};

// Runs read(i, reader) for each of `count` stretches on up to `threads` threads, each with a reader
// of its own; false once any of them fails, after which the rest are not read.
template <typename Read>
bool read_stretches(StretchReaders& readers, std::size_t count, std::size_t threads, const Read& read) {
    readers.keep(threads);
    std::atomic<bool> failed{false};
    util::share_among_threads(count, threads, [&](std::size_t i) {
        if (failed) return;
        auto reader = readers.take();
        if (!reader || !read(i, *reader)) {
            failed = true;
            return;
        }
        readers.give(std::move(reader));
    });
    return !failed;
}

// A frame as the reader of a stretch gave it: its time, and its pixels where the rows asked for
// cross the columns asked for if its time is planned.
struct SeenFrame {
    std::int64_t time = 0;
    std::vector<std::uint8_t> pixels;
};

// The frames presented within a stretch, in the order they came.
struct SeenStretch {
    std::vector<SeenFrame> frames;
    std::optional<std::int64_t> latest_passed_over;
};

// Reads the stretch, passing over the frames not planned that it can; false when the reader fails.
bool see_stretch(platform::MediaSourceReader& reader, const Stretch& stretch, std::span<const std::uint32_t> rows,
                 std::span<const std::uint32_t> columns, SeenStretch& seen);

// The frames seen in the stretches, one stretch after another, read again as one recording whose
// samples hold only their times and the pixels seen.
class SeenRecording final : public platform::MediaSourceReader {
public:
    explicit SeenRecording(const std::vector<SeenStretch>& stretches) : stretches_(stretches) {}
    Result<void, platform::MediaError> set_rgb32_output() override { return {}; }
    Result<platform::VideoFrameSize, platform::MediaError> frame_size() override;
    Result<std::unique_ptr<platform::MediaSample>, platform::MediaError> read_sample() override;
    std::optional<std::int64_t> latest_passed_over() const override;

private:
    const std::vector<SeenStretch>& stretches_;
    std::size_t stretch_ = 0;
    std::size_t frame_ = 0;
};

// Decodes the stretch again as far as the last of `times` (in order, within the stretch) and
// hands take(i, sample) the sample at times[i]; false when one does not come or `take` fails.
bool read_again(platform::MediaSourceReader& reader, const Stretch& stretch, const std::vector<std::int64_t>& times,
                const std::function<bool(std::size_t, std::unique_ptr<platform::MediaSample>)>& take);

}  // namespace zv::importer
