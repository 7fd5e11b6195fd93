#pragma once
// A media layer played from a script: the failure of any call, the frame size and the samples the
// reader hands out in order. Counts what was started, opened and converted (whole, or a few pixels).
// Readers may be used on several threads at once; the log is kept under a lock.

#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/media_source.hpp"

namespace zv::test {

struct ScriptedSample {
    std::int64_t timestamp = 0;  // 100 ns units
    Result<std::vector<std::uint8_t>, platform::MediaError> buffer = std::vector<std::uint8_t>{};
};

struct MediaScript {
    std::optional<platform::MediaError> start_error;
    std::optional<platform::MediaError> open_error;
    std::optional<platform::MediaError> rgb32_error;
    Result<platform::VideoFrameSize, platform::MediaError> frame_size = platform::VideoFrameSize{};
    std::vector<ScriptedSample> samples;
    std::optional<platform::MediaError> read_error_after_samples;  // else the stream ends
    std::optional<std::vector<std::int64_t>> frame_times;          // what the reader tells ahead, if anything
    std::vector<std::int64_t> key_frame_times;  // where reading can start afresh: at a sample's time
};

struct MediaLog {
    int starts = 0;
    int shutdowns = 0;
    int samples_read = 0;
    int buffers_locked = 0;
    int pixels_read = 0;  // calls of pixels_at
    int opens = 0;
    std::optional<std::vector<std::int64_t>> wanted;  // the last times passed to pass_over_frames_except
    int stretches_read = 0;                           // calls of read_between_key_frames
    int samples_read_whole = 0;  // samples read by readers that were not moved to a stretch
};

class FakeMedia final : public platform::MediaFramework {
public:
    MediaScript script;
    mutable MediaLog log;

    // Changes the log under its lock.
    template <typename Change>
    void note(const Change& change) const {
        std::lock_guard lock(log_mutex_);
        change(log);
    }

    Result<std::unique_ptr<platform::MediaSession>, platform::MediaError> start() const override {
        ++log.starts;
        if (script.start_error) return unexpected(*script.start_error);
        return std::unique_ptr<platform::MediaSession>(std::make_unique<Session>(*this));
    }

private:
    mutable std::mutex log_mutex_;

    class Sample final : public platform::MediaSample {
    public:
        Sample(const ScriptedSample& scripted, platform::VideoFrameSize size, const FakeMedia& media)
            : scripted_(scripted), width_(size.width), height_(size.height), media_(media) {}
        std::int64_t timestamp() const override { return scripted_.timestamp; }
        Result<std::span<const std::uint8_t>, platform::MediaError> lock_buffer() override {
            media_.note([](MediaLog& log) { ++log.buffers_locked; });
            if (!scripted_.buffer) return unexpected(scripted_.buffer.error());
            return std::span<const std::uint8_t>(*scripted_.buffer);
        }
        Result<std::vector<std::uint8_t>, platform::MediaError> pixels_at(
            std::span<const std::uint32_t> rows, std::span<const std::uint32_t> columns) override {
            media_.note([](MediaLog& log) { ++log.pixels_read; });
            if (!scripted_.buffer) return unexpected(scripted_.buffer.error());
            const auto& buffer = *scripted_.buffer;
            std::vector<std::uint8_t> pixels;
            if (buffer.size() < std::uint64_t{width_} * height_ * 4) return pixels;
            for (const std::uint32_t row : rows) {
                for (const std::uint32_t column : columns) {
                    const std::uint8_t* pixel = buffer.data() + (std::size_t{row} * width_ + column) * 4;
                    pixels.insert(pixels.end(), pixel, pixel + 4);
                }
            }
            return pixels;
        }

    private:
        const ScriptedSample& scripted_;
        std::uint32_t width_;
        std::uint32_t height_;
        const FakeMedia& media_;
    };

    class Reader final : public platform::MediaSourceReader {
    public:
        explicit Reader(const FakeMedia& media) : media_(media) {}
        Result<void, platform::MediaError> set_rgb32_output() override {
            if (media_.script.rgb32_error) return unexpected(*media_.script.rgb32_error);
            return {};
        }
        Result<platform::VideoFrameSize, platform::MediaError> frame_size() override {
            return media_.script.frame_size;
        }
        Result<std::unique_ptr<platform::MediaSample>, platform::MediaError> read_sample() override {
            const auto& samples = media_.script.samples;
            if (next_ == samples.size()) {
                if (media_.script.read_error_after_samples) return unexpected(*media_.script.read_error_after_samples);
                return std::unique_ptr<platform::MediaSample>();
            }
            if (stretch_end_ && samples[next_].timestamp >= *stretch_end_) {
                return std::unique_ptr<platform::MediaSample>();
            }
            media_.note([&](MediaLog& log) {
                ++log.samples_read;
                if (!stretch_end_) ++log.samples_read_whole;
            });
            const auto size = media_.script.frame_size.value_or(platform::VideoFrameSize{});
            return std::unique_ptr<platform::MediaSample>(std::make_unique<Sample>(samples[next_++], size, media_));
        }
        void pass_over_frames_except(std::vector<std::int64_t> wanted) override {
            media_.note([&](MediaLog& log) { log.wanted = wanted; });
        }
        std::optional<std::vector<std::int64_t>> frame_times() override { return media_.script.frame_times; }
        std::vector<std::int64_t> key_frame_times() const override { return media_.script.key_frame_times; }
        // From the first sample at or after `start` up to the first at or after `end`; the samples
        // are scripted in the order of their times. A stretch to the end has the end of time as its
        // end.
        bool read_between_key_frames(std::int64_t start, std::optional<std::int64_t> end) override {
            media_.note([](MediaLog& log) { ++log.stretches_read; });
            const auto& samples = media_.script.samples;
            next_ = 0;
            while (next_ < samples.size() && samples[next_].timestamp < start) ++next_;
            stretch_end_ = end.value_or(std::numeric_limits<std::int64_t>::max());
            return true;
        }

    private:
        const FakeMedia& media_;
        std::size_t next_ = 0;
        std::optional<std::int64_t> stretch_end_;  // once moved to a stretch
    };

    class Session final : public platform::MediaSession {
    public:
        explicit Session(const FakeMedia& media) : media_(media) {}
        ~Session() override { ++media_.log.shutdowns; }
        Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> open(
            const std::filesystem::path&) override {
            // The scan opens a second reader on another thread.
            std::lock_guard lock(opening_);
            media_.note([](MediaLog& log) { ++log.opens; });
            if (media_.script.open_error) return unexpected(*media_.script.open_error);
            return std::unique_ptr<platform::MediaSourceReader>(std::make_unique<Reader>(media_));
        }

    private:
        const FakeMedia& media_;
        std::mutex opening_;
    };
};

}  // namespace zv::test
