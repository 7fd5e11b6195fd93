/*
 * Reads a recording in stretches and hands what was read out again. see_stretch fills a
 * SeenStretch from a reader, and SeenRecording walks a list of those through the same interface a
 * real reader has, so code that takes a MediaSourceReader can run over frames already decoded.
 * read_again decodes a stretch a second time where full samples are wanted. StretchReaders lends
 * the readers: a thread takes one, uses it alone and gives it back, and the mutex guards the idle
 * list they share.
 */
#include "importer/video_stretches.hpp"

#include <algorithm>

namespace zv::importer {

namespace {

// A frame seen in a stretch, given again: its time and the pixels seen, whichever are asked for.
class SeenSample final : public platform::MediaSample {
public:
    // Keeps a reference, so the SeenStretch list must outlive the sample and stay unchanged
    // meanwhile.
    explicit SeenSample(const SeenFrame& frame) : frame_(frame) {}
    std::int64_t timestamp() const override { return frame_.time; }
    // Fails because a whole buffer was never kept, just the pixels picked by see_stretch.
    Result<std::span<const std::uint8_t>, platform::MediaError> lock_buffer() override {
        return unexpected(platform::MediaError{});
    }
    // Ignores the rows and columns passed in: the pixels are those see_stretch asked for, so
    // callers must ask for the same ones. A frame that was not planned gives an empty vector.
    Result<std::vector<std::uint8_t>, platform::MediaError> pixels_at(std::span<const std::uint32_t>,
                                                                      std::span<const std::uint32_t>) override {
        return frame_.pixels;
    }

private:
    const SeenFrame& frame_;
};

}  // namespace

std::unique_ptr<StretchReader> StretchReaders::take() {
    {
        // The lock ends with this block, so opening a reader, which may be slow, does not hold up
        // other threads.
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto reader = std::move(idle_.back());
            idle_.pop_back();
            return reader;
        }
    }
    auto opened = session_.open(path_);
    if (!opened) return nullptr;
    (*opened)->decode_on_one_thread();
    if (!(*opened)->set_rgb32_output()) return nullptr;
    const auto size = (*opened)->frame_size();
    if (!size || size->width != size_.width || size->height != size_.height) return nullptr;
    return std::make_unique<StretchReader>(StretchReader{std::move(opened).value(), {}});
}

void StretchReaders::give(std::unique_ptr<StretchReader> reader) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(reader));
}

void StretchReaders::keep(std::size_t count) {
    std::lock_guard lock(mutex_);
    // The check matters: resize to a larger count would add null readers, which take would then
    // hand out.
    if (idle_.size() > count) idle_.resize(count);
}

bool see_stretch(platform::MediaSourceReader& reader, const Stretch& stretch, std::span<const std::uint32_t> rows,
                 std::span<const std::uint32_t> columns, SeenStretch& seen) {
    if (!reader.read_between_key_frames(stretch.start, stretch.end)) return false;
    reader.pass_over_frames_except(stretch.planned);
    for (;;) {
        auto read = reader.read_sample();
        if (!read) return false;
        if (!*read) break;
        const std::int64_t time = (*read)->timestamp();
        // A frame at a shared border belongs to the later stretch: with start 100 and end 200,
        // time 200 is dropped here and kept by the next stretch, so it is not seen twice.
        if (!stretch.holds(time)) continue;
        SeenFrame frame{time, {}};
        // The search needs planned in ascending order. Frames not planned are still recorded, with
        // their time and no pixels.
        if (std::binary_search(stretch.planned.begin(), stretch.planned.end(), time)) {
            auto pixels = (*read)->pixels_at(rows, columns);
            if (!pixels) return false;
            frame.pixels = std::move(pixels).value();
        }
        seen.frames.push_back(std::move(frame));
    }
    seen.latest_passed_over = reader.latest_passed_over();
    return true;
}

Result<platform::VideoFrameSize, platform::MediaError> SeenRecording::frame_size() {
    return unexpected(platform::MediaError{});
}

Result<std::unique_ptr<platform::MediaSample>, platform::MediaError> SeenRecording::read_sample() {
    // A loop, since several stretches in a row may hold no frames.
    while (stretch_ < stretches_.size() && frame_ == stretches_[stretch_].frames.size()) {
        ++stretch_;
        frame_ = 0;
    }
    if (stretch_ == stretches_.size()) return std::unique_ptr<platform::MediaSample>();
    return std::unique_ptr<platform::MediaSample>(std::make_unique<SeenSample>(stretches_[stretch_].frames[frame_++]));
}

std::optional<std::int64_t> SeenRecording::latest_passed_over() const {
    std::optional<std::int64_t> latest;
    for (const auto& stretch : stretches_) {
        if (stretch.latest_passed_over) {
            latest = std::max(latest.value_or(*stretch.latest_passed_over), *stretch.latest_passed_over);
        }
    }
    return latest;
}

bool read_again(platform::MediaSourceReader& reader, const Stretch& stretch, const std::vector<std::int64_t>& times,
                const std::function<bool(std::size_t, std::unique_ptr<platform::MediaSample>)>& take) {
    if (!reader.read_between_key_frames(stretch.start, stretch.end)) return false;
    reader.pass_over_frames_except(times);
    // Samples come in one forward pass, so times must follow their order: for times 10 and 30 and
    // samples 10, 20, 30, the sample at 20 is dropped. A missing time runs to the end of the
    // stretch and fails.
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::unique_ptr<platform::MediaSample> sample;
        while (!sample) {
            auto read = reader.read_sample();
            if (!read || !*read) return false;
            if ((*read)->timestamp() == times[i]) sample = std::move(read).value();
        }
        if (!take(i, std::move(sample))) return false;
    }
    return true;
}

}  // namespace zv::importer
