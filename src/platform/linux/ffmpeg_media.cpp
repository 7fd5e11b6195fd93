#include "platform/linux/ffmpeg_media.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "util/file_descriptor.hpp"

namespace zv::platform {

namespace {

constexpr AVRational kHundredNanoseconds{1, 10'000'000};
constexpr int kReadBufferBytes = 64 * 1024;
constexpr std::string_view kNotARegularFile = "not a regular file";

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
struct IoFreer {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;
using IoPtr = std::unique_ptr<AVIOContext, IoFreer>;

Unexpected<MediaError> failure(int code) { return unexpected(MediaError{ffmpeg_error_text(code)}); }

// The opened file, read by FFmpeg through callbacks. FFmpeg is never given a path to open, so a
// path that names a FIFO or a device (which could block or never end) is refused by the check in
// open_input, and a file named inside the input (a playlist entry, a reference to another file) is
// never opened at all.
class InputFile {
public:
    static Result<std::unique_ptr<InputFile>, MediaError> open(const std::filesystem::path& path) {
        // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
        util::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) return failure(AVERROR(errno));
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) return failure(AVERROR(errno));
        if (S_ISDIR(info.st_mode)) return failure(AVERROR(EISDIR));
        if (!S_ISREG(info.st_mode)) return unexpected(MediaError{std::string(kNotARegularFile)});
        auto input = std::unique_ptr<InputFile>(new InputFile(std::move(fd)));
        auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
        if (!buffer) return failure(AVERROR(ENOMEM));
        input->io_.reset(avio_alloc_context(buffer, kReadBufferBytes, 0, input.get(), &InputFile::read, nullptr,
                                            &InputFile::seek));
        if (!input->io_) {
            av_free(buffer);
            return failure(AVERROR(ENOMEM));
        }
        return input;
    }

    AVIOContext* io() const { return io_.get(); }

private:
    explicit InputFile(util::FileDescriptor fd) : fd_(std::move(fd)) {}

    static int read(void* opaque, std::uint8_t* buffer, int size) {
        const int fd = static_cast<InputFile*>(opaque)->fd_.get();
        for (;;) {
            const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(size));
            if (n > 0) return static_cast<int>(n);
            if (n == 0) return AVERROR_EOF;
            if (errno != EINTR) return AVERROR(errno);
        }
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        const int fd = static_cast<InputFile*>(opaque)->fd_.get();
        if (whence & AVSEEK_SIZE) {
            struct stat info {};
            return ::fstat(fd, &info) == 0 ? info.st_size : AVERROR(errno);
        }
        const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    util::FileDescriptor fd_;
    IoPtr io_;
};

// Demuxers that would open a further file (playlists, references to other files) are refused it,
// whether they ask through the input's opening callback or open an input of their own, which
// inherits the list of allowed protocols: an empty one.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }
constexpr const char* kNoProtocols = "";

class FfmpegSample final : public MediaSample {
public:
    FfmpegSample(FramePtr frame, std::int64_t timestamp, VideoFrameSize size)
        : frame_(std::move(frame)), timestamp_(timestamp), size_(size) {}

    std::int64_t timestamp() const override { return timestamp_; }

    Result<std::span<const std::uint8_t>, MediaError> lock_buffer() override {
        if (frame_) {
            if (auto converted = convert(); !converted) return unexpected(std::move(converted).error());
            frame_.reset();
        }
        return std::span<const std::uint8_t>(bgrx_);
    }

private:
    // Scales the decoded picture to the stream's frame size (a frame whose size changed mid-stream
    // still fills whole rows of that size) as packed B, G, R, X. The scaler writes whole blocks of
    // pixels past the end of a row, so it draws into a frame that FFmpeg pads for that, whose rows
    // are then packed.
    Result<void, MediaError> convert() {
        const int width = static_cast<int>(size_.width);
        const int height = static_cast<int>(size_.height);
        if (frame_->width <= 0 || frame_->height <= 0) return {};
        ScalerPtr scaler(sws_getContext(frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                        width, height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler) return failure(AVERROR(ENOSYS));
        FramePtr scaled(av_frame_alloc());
        if (!scaled) return failure(AVERROR(ENOMEM));
        scaled->format = AV_PIX_FMT_BGR0;
        scaled->width = width;
        scaled->height = height;
        if (int r = av_frame_get_buffer(scaled.get(), 0); r < 0) return failure(r);
        const int rows = sws_scale(scaler.get(), frame_->data, frame_->linesize, 0, frame_->height, scaled->data,
                                   scaled->linesize);
        if (rows < 0) return failure(rows);
        const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
        bgrx_.resize(row_bytes * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            std::memcpy(bgrx_.data() + row_bytes * static_cast<std::size_t>(y),
                        scaled->data[0] + static_cast<std::ptrdiff_t>(y) * scaled->linesize[0], row_bytes);
        }
        return {};
    }

    FramePtr frame_;  // until converted
    std::int64_t timestamp_;
    VideoFrameSize size_;
    std::vector<std::uint8_t> bgrx_;
};

class FfmpegReader final : public MediaSourceReader {
public:
    FfmpegReader(std::unique_ptr<InputFile> input, FormatPtr format)
        : input_(std::move(input)), format_(std::move(format)), packet_(av_packet_alloc()) {}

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

    // The stream's frame size; a stream that does not say it (or says more than a row of 32-bit
    // pixels can hold) is no video this reader can deliver.
    Result<VideoFrameSize, MediaError> frame_size() override {
        if (!codec_ || codec_->width <= 0 || codec_->height <= 0 || codec_->width > INT_MAX / 4) {
            return failure(AVERROR_INVALIDDATA);
        }
        return VideoFrameSize{static_cast<std::uint32_t>(codec_->width), static_cast<std::uint32_t>(codec_->height)};
    }

    Result<std::unique_ptr<MediaSample>, MediaError> read_sample() override {
        auto size = frame_size();
        if (!size) return unexpected(std::move(size).error());
        FramePtr frame(av_frame_alloc());
        if (!frame) return failure(AVERROR(ENOMEM));
        for (;;) {
            const int received = avcodec_receive_frame(codec_.get(), frame.get());
            if (received == 0) {
                const std::int64_t timestamp = timestamp_of(*frame);
                return std::unique_ptr<MediaSample>(std::make_unique<FfmpegSample>(std::move(frame), timestamp, *size));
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

    std::unique_ptr<InputFile> input_;  // outlives format_, which reads through it
    FormatPtr format_;
    PacketPtr packet_;
    AVStream* stream_ = nullptr;  // owned by format_
    CodecPtr codec_;
};

class FfmpegSession final : public MediaSession {
public:
    Result<std::unique_ptr<MediaSourceReader>, MediaError> open(const std::filesystem::path& path) override {
        auto input = InputFile::open(path);
        if (!input) return unexpected(std::move(input).error());
        AVFormatContext* raw = avformat_alloc_context();
        if (!raw) return failure(AVERROR(ENOMEM));
        raw->pb = (*input)->io();
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        raw->io_open = refuse_nested_open;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", kNoProtocols, 0);
        // The path only lends its extension to the format probe; nothing is opened by name.
        const int opened = avformat_open_input(&raw, path.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) return failure(opened);  // FFmpeg has freed the context
        FormatPtr format(raw);
        if (int r = avformat_find_stream_info(format.get(), nullptr); r < 0) return failure(r);
        return std::unique_ptr<MediaSourceReader>(
            std::make_unique<FfmpegReader>(std::move(input).value(), std::move(format)));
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
