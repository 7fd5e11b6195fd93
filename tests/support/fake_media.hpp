#pragma once
// A media layer played from a script: the failure of any call, the frame size and the samples the
// reader hands out in order. Counts what was started, opened and converted (whole, or a few pixels).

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
};

struct MediaLog {
    int starts = 0;
    int shutdowns = 0;
    int samples_read = 0;
    int buffers_locked = 0;
    int pixels_read = 0;  // calls of pixels_at
    int opens = 0;
    std::optional<std::vector<std::int64_t>> wanted;  // the last times passed to pass_over_frames_except
};

class FakeMedia final : public platform::MediaFramework {
public:
    MediaScript script;
    mutable MediaLog log;

    Result<std::unique_ptr<platform::MediaSession>, platform::MediaError> start() const override {
        ++log.starts;
        if (script.start_error) return unexpected(*script.start_error);
        return std::unique_ptr<platform::MediaSession>(std::make_unique<Session>(*this));
    }

private:
    class Sample final : public platform::MediaSample {
    public:
        Sample(const ScriptedSample& scripted, platform::VideoFrameSize size, MediaLog& log)
            : scripted_(scripted), width_(size.width), height_(size.height), log_(log) {}
        std::int64_t timestamp() const override { return scripted_.timestamp; }
        Result<std::span<const std::uint8_t>, platform::MediaError> lock_buffer() override {
            ++log_.buffers_locked;
            if (!scripted_.buffer) return unexpected(scripted_.buffer.error());
            return std::span<const std::uint8_t>(*scripted_.buffer);
        }
        Result<std::vector<std::uint8_t>, platform::MediaError> pixels_at(
            std::span<const std::uint32_t> rows, std::span<const std::uint32_t> columns) override {
            ++log_.pixels_read;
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
        MediaLog& log_;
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
            ++media_.log.samples_read;
            const auto size = media_.script.frame_size.value_or(platform::VideoFrameSize{});
            return std::unique_ptr<platform::MediaSample>(std::make_unique<Sample>(samples[next_++], size, media_.log));
        }
        void pass_over_frames_except(std::vector<std::int64_t> wanted) override { media_.log.wanted = wanted; }
        std::optional<std::vector<std::int64_t>> frame_times() override { return media_.script.frame_times; }

    private:
        const FakeMedia& media_;
        std::size_t next_ = 0;
    };

    class Session final : public platform::MediaSession {
    public:
        explicit Session(const FakeMedia& media) : media_(media) {}
        ~Session() override { ++media_.log.shutdowns; }
        Result<std::unique_ptr<platform::MediaSourceReader>, platform::MediaError> open(
            const std::filesystem::path&) override {
            // The scan opens a second reader on another thread.
            std::lock_guard lock(opening_);
            ++media_.log.opens;
            if (media_.script.open_error) return unexpected(*media_.script.open_error);
            return std::unique_ptr<platform::MediaSourceReader>(std::make_unique<Reader>(media_));
        }

    private:
        const FakeMedia& media_;
        std::mutex opening_;
    };
};

}  // namespace zv::test
