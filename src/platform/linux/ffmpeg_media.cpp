#include "platform/linux/ffmpeg_media.hpp"

#include <climits>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

namespace zv::platform {

namespace {

constexpr AVRational kHundredNanoseconds{1, 10'000'000};
// Only local files are read, also by demuxers that open further files named inside the input;
// the "file:" prefix keeps a path from being read as another protocol's URL.
constexpr const char* kAllowedProtocols = "file";
constexpr std::string_view kFileProtocolPrefix = "file:";

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

Unexpected<MediaError> failure(int code) { return unexpected(MediaError{ffmpeg_error_text(code)}); }

class FfmpegSample final : public MediaSample {
public:
    FfmpegSample(FramePtr frame, std::int64_t timestamp) : frame_(std::move(frame)), timestamp_(timestamp) {}

    std::int64_t timestamp() const override { return timestamp_; }

    Result<std::span<const std::uint8_t>, MediaError> lock_buffer() override {
        if (frame_) {
            if (auto converted = convert(); !converted) return unexpected(std::move(converted).error());
            frame_.reset();
        }
        return std::span<const std::uint8_t>(bgrx_);
    }

private:
    Result<void, MediaError> convert() {
        const int width = frame_->width;
        const int height = frame_->height;
        if (width <= 0 || height <= 0) return {};
        if (width > INT_MAX / 4) return failure(AVERROR(EINVAL));
        ScalerPtr scaler(sws_getContext(width, height, static_cast<AVPixelFormat>(frame_->format), width, height,
                                        AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler) return failure(AVERROR(ENOSYS));
        bgrx_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        std::uint8_t* planes[4] = {bgrx_.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {width * 4, 0, 0, 0};
        const int rows = sws_scale(scaler.get(), frame_->data, frame_->linesize, 0, height, planes, strides);
        if (rows < 0) return failure(rows);
        return {};
    }

    FramePtr frame_;  // until converted
    std::int64_t timestamp_;
    std::vector<std::uint8_t> bgrx_;
};

class FfmpegReader final : public MediaSourceReader {
public:
    explicit FfmpegReader(FormatPtr format) : format_(std::move(format)), packet_(av_packet_alloc()) {}

    Result<void, MediaError> set_rgb32_output() override {
        AVStream* stream = first_video_stream();
        if (!stream) return failure(AVERROR_STREAM_NOT_FOUND);
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) return failure(AVERROR_DECODER_NOT_FOUND);
        CodecPtr codec(avcodec_alloc_context3(decoder));
        if (!codec || !packet_) return failure(AVERROR(ENOMEM));
        if (int r = avcodec_parameters_to_context(codec.get(), stream->codecpar); r < 0) return failure(r);
        codec->thread_count = 0;  // as many decoding threads as FFmpeg finds useful
        if (int r = avcodec_open2(codec.get(), decoder, nullptr); r < 0) return failure(r);
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            if (format_->streams[i] != stream) format_->streams[i]->discard = AVDISCARD_ALL;
        }
        stream_ = stream;
        codec_ = std::move(codec);
        return {};
    }

    Result<VideoFrameSize, MediaError> frame_size() override {
        if (!codec_ || codec_->width < 0 || codec_->height < 0) return failure(AVERROR(EINVAL));
        return VideoFrameSize{static_cast<std::uint32_t>(codec_->width), static_cast<std::uint32_t>(codec_->height)};
    }

    Result<std::unique_ptr<MediaSample>, MediaError> read_sample() override {
        if (!codec_) return failure(AVERROR(EINVAL));
        FramePtr frame(av_frame_alloc());
        if (!frame) return failure(AVERROR(ENOMEM));
        for (;;) {
            const int received = avcodec_receive_frame(codec_.get(), frame.get());
            if (received == 0) {
                const std::int64_t timestamp = timestamp_of(*frame);
                return std::unique_ptr<MediaSample>(std::make_unique<FfmpegSample>(std::move(frame), timestamp));
            }
            if (received == AVERROR_EOF) return std::unique_ptr<MediaSample>();
            if (received != AVERROR(EAGAIN)) return failure(received);
            feed_decoder();
        }
    }

private:
    AVStream* first_video_stream() const {
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            AVStream* stream = format_->streams[i];
            // A cover picture is stored as a video stream of one frame, but is no video.
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
                return stream;
            }
        }
        return nullptr;
    }

    // Hands the decoder the next packet of the stream. The end of the file, and a rest of it that
    // cannot be read (a truncated file), drain the decoder: its last frames come out, then the end.
    void feed_decoder() {
        for (;;) {
            if (av_read_frame(format_.get(), packet_.get()) < 0) {
                avcodec_send_packet(codec_.get(), nullptr);
                return;
            }
            const bool ours = packet_->stream_index == stream_->index;
            // A damaged packet is skipped; the decoder recovers at the next picture it can read.
            const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : -1;
            av_packet_unref(packet_.get());
            if (sent == 0) return;
        }
    }

    // The best-effort presentation time, counted from the start of the stream, in 100 ns units.
    std::int64_t timestamp_of(const AVFrame& frame) const {
        std::int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = frame.pts;
        if (pts == AV_NOPTS_VALUE) return 0;
        if (stream_->start_time != AV_NOPTS_VALUE) pts -= stream_->start_time;
        return av_rescale_q(pts, stream_->time_base, kHundredNanoseconds);
    }

    FormatPtr format_;
    PacketPtr packet_;
    AVStream* stream_ = nullptr;  // owned by format_
    CodecPtr codec_;
};

class FfmpegSession final : public MediaSession {
public:
    Result<std::unique_ptr<MediaSourceReader>, MediaError> open(const std::filesystem::path& path) override {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", kAllowedProtocols, 0);
        const std::string url = std::string(kFileProtocolPrefix) + path.string();
        AVFormatContext* raw = nullptr;
        const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) return failure(opened);  // FFmpeg has freed the context
        FormatPtr format(raw);
        if (int r = avformat_find_stream_info(format.get(), nullptr); r < 0) return failure(r);
        return std::unique_ptr<MediaSourceReader>(std::make_unique<FfmpegReader>(std::move(format)));
    }
};

}  // namespace

std::string ffmpeg_error_text(int code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    char message[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, message, sizeof message) < 0) return hex;
    return std::string(message) + " (" + hex + ")";
}

Result<std::unique_ptr<MediaSession>, MediaError> FfmpegMedia::start() const {
    av_log_set_level(AV_LOG_QUIET);
    return std::unique_ptr<MediaSession>(std::make_unique<FfmpegSession>());
}

}  // namespace zv::platform
