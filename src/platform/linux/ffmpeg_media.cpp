#include "platform/linux/ffmpeg_media.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "util/file_descriptor.hpp"

namespace zv::platform {

namespace {

constexpr AVRational kHundredNanoseconds{1, 10'000'000};
constexpr int kReadBufferBytes = 64 * 1024;
constexpr std::string_view kNotARegularFile = "not a regular file";
// A picture larger than the decoder may make for the stream, named with the stream's frame size and
// the limit: "動画のフレームが大きすぎます（32 × 24 の動画で上限 8294400 画素）".
constexpr std::string_view kPictureTooLargePrefix = "動画のフレームが大きすぎます（";
constexpr std::string_view kFrameSizeBy = " × ";
constexpr std::string_view kPictureLimit = " の動画で上限 ";
constexpr std::string_view kPictureLimitEnd = " 画素）";

// "0x" and the code as eight upper-case hexadecimal digits.
std::string hex_code(int code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return hex;
}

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
        input->io_.reset(
            avio_alloc_context(buffer, kReadBufferBytes, 0, input.get(), &InputFile::read, nullptr, &InputFile::seek));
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

// A picture the scaler draws into: packed B, G, R, X pixels in rows that FFmpeg pads, since the
// scaler writes whole blocks of pixels past the end of a row. The target is BGRA rather than BGR0:
// the scaler turns a BGR0 target into BGRA as it sets up, so a cached context asked for BGR0 never
// matches and would be set up anew for every call; from pictures without alpha both give the same
// B, G and R, and the fourth byte is not read.
struct ScaledPicture {
    SwsContext* scaler = nullptr;
    FramePtr picture;

    ScaledPicture() = default;
    ScaledPicture(const ScaledPicture&) = delete;
    ScaledPicture& operator=(const ScaledPicture&) = delete;
    ~ScaledPicture() { sws_freeContext(scaler); }

    // Draws the source picture scaled to width x height; the scaler and the picture are kept for
    // the next source of the same shape.
    Result<void, MediaError> draw(const std::uint8_t* const planes[], const int strides[], int source_width,
                                  int source_height, AVPixelFormat format, int width, int height) {
        scaler = sws_getCachedContext(scaler, source_width, source_height, format, width, height, AV_PIX_FMT_BGRA,
                                      SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return failure(AVERROR(ENOSYS));
        if (!picture || picture->width != width || picture->height != height) {
            picture.reset(av_frame_alloc());
            if (!picture) return failure(AVERROR(ENOMEM));
            picture->format = AV_PIX_FMT_BGRA;
            picture->width = width;
            picture->height = height;
            if (int r = av_frame_get_buffer(picture.get(), 0); r < 0) {
                picture.reset();
                return failure(r);
            }
        }
        const int rows = sws_scale(scaler, planes, strides, 0, source_height, picture->data, picture->linesize);
        if (rows < 0) return failure(rows);
        return {};
    }

    const std::uint8_t* row(int y) const {
        return picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
    }
};

// Whole-frame pictures, with their scalers, that released samples hand back for the next sample to
// draw into: a full frame's picture is megabytes that would otherwise be mapped and faulted in anew
// for every frame converted whole. Samples are released on any thread.
class SparePictures {
public:
    std::unique_ptr<ScaledPicture> take() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return std::make_unique<ScaledPicture>();
        auto picture = std::move(spare_.back());
        spare_.pop_back();
        return picture;
    }

    void give(std::unique_ptr<ScaledPicture> picture) {
        std::lock_guard lock(mutex_);
        if (spare_.size() < kKept) spare_.push_back(std::move(picture));
    }

private:
    // One for the frame being made a candidate, one for a frame converted whole on the reader's
    // thread.
    static constexpr std::size_t kKept = 2;
    std::mutex mutex_;
    std::vector<std::unique_ptr<ScaledPicture>> spare_;
};

// Converts a few bands of rows of a frame instead of the whole: the same pixels for a fraction of
// the work. Kept by the reader from frame to frame, and used on its thread only.
class BandConverter {
public:
    // How many rows a band holds so that converting it alone gives the very pixels that converting
    // the whole frame gives, with an even or odd count as the frame's height is, since the scaler
    // picks its method by that. That holds for layouts where every row has chroma of its own, and
    // for pairs of rows of planar 4:2:0 (the layout of nearly every recording), which the scaler
    // converts a pair at a time; other layouts that share chroma rows are scaled with chroma rows
    // picked across the whole picture, so they, and frames to be scaled to `size`, have none.
    static std::optional<int> band_rows(const AVFrame& frame, VideoFrameSize size) {
        const auto format = static_cast<AVPixelFormat>(frame.format);
        const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
        if (!layout || (layout->flags & kNotRowByRow) != 0) return std::nullopt;
        if (layout->log2_chroma_h != 0 && format != AV_PIX_FMT_YUV420P) return std::nullopt;
        if (frame.width != static_cast<int>(size.width) || frame.height != static_cast<int>(size.height)) {
            return std::nullopt;
        }
        const int rows = frame.height % 2 == 0 ? 2 : 1;
        if (rows < (1 << layout->log2_chroma_h)) return std::nullopt;
        return rows;
    }

    // The pixels where `rows` (in any order) cross `columns`, converting each band of `band` rows
    // (as band_rows gave) that holds one of them.
    Result<std::vector<std::uint8_t>, MediaError> pixels_at(const AVFrame& frame, int band,
                                                            std::span<const std::uint32_t> rows,
                                                            std::span<const std::uint32_t> columns) {
        const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
        std::vector<std::uint8_t> pixels;
        pixels.reserve(rows.size() * columns.size() * 4);
        int drawn_band = -1;
        for (const std::uint32_t row : rows) {
            const int first = static_cast<int>(row) / band * band;
            if (first != drawn_band) {
                const std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
                for (int p = 0; p < AV_NUM_DATA_POINTERS && frame.data[p]; ++p) {
                    const int plane_row = first >> plane_row_shift(*layout, p);
                    planes[p] = frame.data[p] + static_cast<std::ptrdiff_t>(plane_row) * frame.linesize[p];
                }
                auto drawn = target_.draw(planes, frame.linesize, frame.width, band,
                                          static_cast<AVPixelFormat>(frame.format), frame.width, band);
                if (!drawn) return unexpected(std::move(drawn).error());
                drawn_band = first;
            }
            const std::uint8_t* line = target_.row(static_cast<int>(row) - first);
            for (const std::uint32_t column : columns) {
                const std::uint8_t* pixel = line + std::size_t{column} * 4;
                pixels.insert(pixels.end(), pixel, pixel + 4);
            }
        }
        return pixels;
    }

private:
    // Palettes, Bayer mosaics and pictures held by a graphics device are not converted one band of
    // rows at a time.
    static constexpr std::uint64_t kNotRowByRow =
        AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM;

    // The rows of planes 1 and 2 of a YUV layout (the chroma) are the picture's rows shifted down by
    // the chroma subsampling; every other plane has a row for each row of the picture.
    static int plane_row_shift(const AVPixFmtDescriptor& layout, int plane) {
        const bool chroma = (plane == 1 || plane == 2) && (layout.flags & AV_PIX_FMT_FLAG_RGB) == 0;
        return chroma ? layout.log2_chroma_h : 0;
    }

    ScaledPicture target_;
};

class FfmpegSample final : public MediaSample {
public:
    FfmpegSample(FramePtr frame, std::int64_t timestamp, VideoFrameSize size, std::shared_ptr<BandConverter> bands,
                 std::shared_ptr<SparePictures> spares)
        : frame_(std::move(frame)), timestamp_(timestamp), size_(size), bands_(std::move(bands)),
          spares_(std::move(spares)) {}
    FfmpegSample(const FfmpegSample&) = delete;
    FfmpegSample& operator=(const FfmpegSample&) = delete;
    ~FfmpegSample() override {
        if (whole_) spares_->give(std::move(whole_));
    }

    std::int64_t timestamp() const override { return timestamp_; }

    Result<std::span<const std::uint8_t>, MediaError> lock_buffer() override {
        if (frame_) {
            if (auto converted = convert(); !converted) return unexpected(std::move(converted).error());
            frame_.reset();
        }
        return bgrx_;
    }

    Result<std::vector<std::uint8_t>, MediaError> pixels_at(std::span<const std::uint32_t> rows,
                                                            std::span<const std::uint32_t> columns) override {
        const auto outside = [](std::span<const std::uint32_t> places, std::uint32_t extent) {
            return std::any_of(places.begin(), places.end(), [extent](std::uint32_t at) { return at >= extent; });
        };
        if (outside(rows, size_.height) || outside(columns, size_.width)) return failure(AVERROR(EINVAL));
        if (frame_) {
            if (const auto band = BandConverter::band_rows(*frame_, size_)) {
                return bands_->pixels_at(*frame_, *band, rows, columns);
            }
        }
        auto buffer = lock_buffer();
        if (!buffer) return unexpected(std::move(buffer).error());
        std::vector<std::uint8_t> pixels;
        if (buffer->size() < std::size_t{size_.width} * size_.height * 4) return pixels;
        pixels.reserve(rows.size() * columns.size() * 4);
        for (const std::uint32_t row : rows) {
            for (const std::uint32_t column : columns) {
                const std::uint8_t* pixel = buffer->data() + (std::size_t{row} * size_.width + column) * 4;
                pixels.insert(pixels.end(), pixel, pixel + 4);
            }
        }
        return pixels;
    }

private:
    // Scales the decoded picture to the stream's frame size (a frame whose size changed mid-stream
    // still fills whole rows of that size). Rows that the padding leaves packed (as with widths that
    // are a multiple of 16) are used where they are; others are packed into a buffer of their own.
    Result<void, MediaError> convert() {
        if (frame_->width <= 0 || frame_->height <= 0) return {};
        const int width = static_cast<int>(size_.width);
        const int height = static_cast<int>(size_.height);
        whole_ = spares_->take();
        auto drawn = whole_->draw(frame_->data, frame_->linesize, frame_->width, frame_->height,
                                  static_cast<AVPixelFormat>(frame_->format), width, height);
        if (!drawn) return unexpected(std::move(drawn).error());
        const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
        const std::size_t bytes = row_bytes * static_cast<std::size_t>(height);
        if (static_cast<std::size_t>(whole_->picture->linesize[0]) == row_bytes) {
            bgrx_ = std::span<const std::uint8_t>(whole_->row(0), bytes);
            return {};
        }
        packed_.resize(bytes);
        for (int y = 0; y < height; ++y) {
            std::memcpy(packed_.data() + row_bytes * static_cast<std::size_t>(y), whole_->row(y), row_bytes);
        }
        spares_->give(std::move(whole_));
        bgrx_ = packed_;
        return {};
    }

    FramePtr frame_;  // until converted whole
    std::int64_t timestamp_;
    VideoFrameSize size_;
    std::shared_ptr<BandConverter> bands_;
    std::shared_ptr<SparePictures> spares_;
    std::unique_ptr<ScaledPicture> whole_;  // once converted, unless packed_ holds the picture
    std::vector<std::uint8_t> packed_;
    std::span<const std::uint8_t> bgrx_;  // in whole_ or packed_
};

AVStream* first_video_stream(const AVFormatContext& format) {
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        AVStream* stream = format.streams[i];
        // A cover picture is stored as a video stream of one frame, but is no video.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            return stream;
        }
    }
    return nullptr;
}

// The most pixels a decoded picture may hold: four times the frame size that the stream's header
// reports (room for a recording whose window grew), and at least a 4K screen's. The decoder refuses a
// larger picture before it allocates for it, as a few bytes of a damaged file can declare
// gigapixels.
constexpr std::int64_t kLeastDecodedPixels = std::int64_t{3840} * 2160;
std::int64_t most_decoded_pixels(const AVCodecParameters& header) {
    const std::int64_t reported = std::int64_t{std::max(header.width, 0)} * std::max(header.height, 0);
    return std::max(kLeastDecodedPixels, 4 * reported);
}

std::optional<VideoFrameSize> reported_size(const AVCodecContext& codec) {
    if (codec.width <= 0 || codec.height <= 0 || codec.width > INT_MAX / 4) return std::nullopt;
    return VideoFrameSize{static_cast<std::uint32_t>(codec.width), static_cast<std::uint32_t>(codec.height)};
}

class FfmpegReader final : public MediaSourceReader {
public:
    FfmpegReader(std::unique_ptr<InputFile> input, FormatPtr format)
        : input_(std::move(input)), format_(std::move(format)), packet_(av_packet_alloc()) {}

    void decode_on_one_thread() override { threads_ = 1; }

    Result<void, MediaError> set_rgb32_output() override {
        AVStream* stream = first_video_stream(*format_);
        if (!stream) return failure(AVERROR_STREAM_NOT_FOUND);
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) return failure(AVERROR_DECODER_NOT_FOUND);
        CodecPtr codec(avcodec_alloc_context3(decoder));
        if (!codec || !packet_) return failure(AVERROR(ENOMEM));
        if (int r = avcodec_parameters_to_context(codec.get(), stream->codecpar); r < 0) return failure(r);
        codec->thread_count = threads_;
        codec->max_pixels = most_decoded_pixels(*stream->codecpar);
        if (int r = avcodec_open2(codec.get(), decoder, nullptr); r < 0) return failure(r);
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            if (format_->streams[i] != stream) format_->streams[i]->discard = AVDISCARD_ALL;
        }
        stream_ = stream;
        codec_ = std::move(codec);
        size_ = reported_size(*codec_);
        return {};
    }

    // The stream's frame size as it was when decoding was set up; a stream that does not say it (or
    // says more than a row of 32-bit pixels can hold) is no video this reader can deliver.
    Result<VideoFrameSize, MediaError> frame_size() override {
        if (!size_) return failure(AVERROR_INVALIDDATA);
        return *size_;
    }

    void pass_over_frames_before(std::int64_t timestamp) override { pass_over_before_ = timestamp; }

    void pass_over_frames_except(std::vector<std::int64_t> wanted) override { wanted_ = std::move(wanted); }

    std::optional<std::vector<std::int64_t>> frame_times() override {
        stream_ = first_video_stream(*format_);
        if (!stream_ || !packet_) return std::nullopt;
        std::vector<std::int64_t> times;
        while (av_read_frame(format_.get(), packet_.get()) >= 0) {
            const AVPacket& packet = *packet_;
            // A packet marked to be discarded (the lead-in before an edit's start) gives no frame.
            const bool ours = packet.stream_index == stream_->index && (packet.flags & AV_PKT_FLAG_DISCARD) == 0;
            const bool timed = packet.pts != AV_NOPTS_VALUE;
            if (ours && timed) times.push_back(stream_time(packet.pts));
            if (ours && timed && (packet.flags & AV_PKT_FLAG_KEY) != 0) key_times_.push_back(times.back());
            av_packet_unref(packet_.get());
            if (ours && !timed) return std::nullopt;
        }
        std::sort(times.begin(), times.end());
        std::sort(key_times_.begin(), key_times_.end());
        return times;
    }

    std::vector<std::int64_t> key_frame_times() const override { return key_times_; }

    // Seeks to the key frame at or before `start` (a key frame's index time may be its decoding
    // time, which is no later than its presentation time) and starts the decoder afresh there.
    bool read_between_key_frames(std::int64_t start, std::optional<std::int64_t> end) override {
        if (!codec_) return false;
        std::int64_t target = av_rescale_q_rnd(start, kHundredNanoseconds, stream_->time_base, AV_ROUND_UP);
        if (stream_->start_time != AV_NOPTS_VALUE) target += stream_->start_time;
        if (av_seek_frame(format_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(codec_.get());
        stretch_end_ = end;
        return true;
    }

    std::optional<std::int64_t> latest_passed_over() const override { return latest_passed_over_; }

    Result<std::unique_ptr<MediaSample>, MediaError> read_sample() override {
        auto size = frame_size();
        if (!size) return unexpected(std::move(size).error());
        FramePtr frame(av_frame_alloc());
        if (!frame) return failure(AVERROR(ENOMEM));
        for (;;) {
            const int received = avcodec_receive_frame(codec_.get(), frame.get());
            if (received == 0) {
                const std::int64_t timestamp = timestamp_of(*frame);
                return std::unique_ptr<MediaSample>(
                    std::make_unique<FfmpegSample>(std::move(frame), timestamp, *size, bands_, spares_));
            }
            if (received == AVERROR_EOF) return std::unique_ptr<MediaSample>();
            if (received != AVERROR(EAGAIN)) return decoding_failure(received);
            feed_decoder();
        }
    }

private:
    // The decoder's failure; one that refused a picture too large to decode (which leaves the
    // decoder without a picture size) says so, and names the limit.
    Unexpected<MediaError> decoding_failure(int code) const {
        if (code != AVERROR(EINVAL) || codec_->width != 0 || codec_->height != 0 || !size_) return failure(code);
        return unexpected(MediaError{std::string(kPictureTooLargePrefix) + std::to_string(size_->width) +
                                     std::string(kFrameSizeBy) + std::to_string(size_->height) +
                                     std::string(kPictureLimit) + std::to_string(codec_->max_pixels) +
                                     std::string(kPictureLimitEnd)});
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
            if (ours && ends_stretch(*packet_)) {
                av_packet_unref(packet_.get());
                avcodec_send_packet(codec_.get(), nullptr);
                return;
            }
            if (ours) codec_->skip_frame = may_pass_over(*packet_) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            // A damaged packet is skipped; the decoder recovers at the next picture it can read.
            const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : -1;
            av_packet_unref(packet_.get());
            if (sent == 0) return;
        }
    }

    // Whether the decoder may leave out the packet's frame if no other frame is decoded from it (a
    // frame that others are decoded from is decoded all the same): its presentation time, which the
    // packet carries, is before the time wanted or not among the times wanted. The decoder takes the
    // setting with each packet, on whichever of its threads decodes it, so it is decided here as the
    // packet goes in rather than as frames come out, several frames later.
    bool may_pass_over(const AVPacket& packet) {
        if (packet.pts == AV_NOPTS_VALUE) return false;
        const std::int64_t time = stream_time(packet.pts);
        const bool early = pass_over_before_ && time < *pass_over_before_;
        const bool unlisted = wanted_ && !std::binary_search(wanted_->begin(), wanted_->end(), time);
        if (!early && !unlisted) return false;
        latest_passed_over_ = std::max(latest_passed_over_.value_or(time), time);
        return true;
    }

    // Whether the packet is the key frame that ends the stretch being read.
    bool ends_stretch(const AVPacket& packet) const {
        return stretch_end_ && (packet.flags & AV_PKT_FLAG_KEY) != 0 && packet.pts != AV_NOPTS_VALUE &&
               stream_time(packet.pts) >= *stretch_end_;
    }

    // The best-effort presentation time, counted from the start of the stream, in 100 ns units.
    std::int64_t timestamp_of(const AVFrame& frame) const {
        std::int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = frame.pts;
        if (pts == AV_NOPTS_VALUE) return 0;
        return stream_time(pts);
    }

    std::int64_t stream_time(std::int64_t pts) const {
        if (stream_->start_time != AV_NOPTS_VALUE) pts -= stream_->start_time;
        return av_rescale_q(pts, stream_->time_base, kHundredNanoseconds);
    }

    std::unique_ptr<InputFile> input_;  // outlives format_, which reads through it
    FormatPtr format_;
    PacketPtr packet_;
    AVStream* stream_ = nullptr;  // owned by format_
    CodecPtr codec_;
    std::optional<VideoFrameSize> size_;  // every sample's, whatever size its picture was decoded at
    std::shared_ptr<BandConverter> bands_ = std::make_shared<BandConverter>();
    std::shared_ptr<SparePictures> spares_ = std::make_shared<SparePictures>();
    std::optional<std::int64_t> pass_over_before_;
    std::optional<std::vector<std::int64_t>> wanted_;
    std::optional<std::int64_t> latest_passed_over_;
    int threads_ = 0;  // as many as FFmpeg finds useful
    std::vector<std::int64_t> key_times_;
    std::optional<std::int64_t> stretch_end_;
};

// Whether the container's header alone names its first video stream and that stream's time base
// (as MP4 and Matroska headers do), so that its packets' times can be read without probing the
// streams first. A container whose streams appear only as packets come is probed.
bool header_names_video_timing(const AVFormatContext& format) {
    if ((format.ctx_flags & AVFMTCTX_NOHEADER) != 0) return false;
    const AVStream* stream = first_video_stream(format);
    return stream && stream->time_base.num > 0 && stream->time_base.den > 0;
}

// Probes the streams, decoding their first packets with pictures bounded as the reader's are.
int find_stream_info(AVFormatContext& format) {
    std::vector<AVDictionary*> options(format.nb_streams, nullptr);
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        av_dict_set_int(&options[i], "max_pixels", most_decoded_pixels(*format.streams[i]->codecpar), 0);
    }
    const int found = avformat_find_stream_info(&format, options.data());
    for (AVDictionary*& stream_options : options) av_dict_free(&stream_options);
    return found;
}

class FfmpegSession final : public MediaSession {
public:
    Result<std::unique_ptr<MediaSourceReader>, MediaError> open(const std::filesystem::path& path) override {
        return open_reader(path, Probe::always);
    }

    // Probing the streams (decoding their first packets) takes most of the time an open takes, and
    // packet times need it only when the header does not give them.
    Result<std::unique_ptr<MediaSourceReader>, MediaError> open_for_frame_times(
        const std::filesystem::path& path) override {
        return open_reader(path, Probe::unless_header_names_video);
    }

private:
    enum class Probe { always, unless_header_names_video };

    static Result<std::unique_ptr<MediaSourceReader>, MediaError> open_reader(const std::filesystem::path& path,
                                                                              Probe probe) {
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
        if (probe == Probe::always || !header_names_video_timing(*format)) {
            if (int r = find_stream_info(*format); r < 0) return failure(r);
        }
        return std::unique_ptr<MediaSourceReader>(
            std::make_unique<FfmpegReader>(std::move(input).value(), std::move(format)));
    }
};

}  // namespace

std::string ffmpeg_error_text(int code) {
    const std::string hex = hex_code(code);
    char message[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, message, sizeof message) < 0) return hex;
    return std::string(message) + " (" + hex + ")";
}

Result<std::unique_ptr<MediaSession>, MediaError> FfmpegMedia::start() const {
    av_log_set_level(AV_LOG_QUIET);
    return std::unique_ptr<MediaSession>(std::make_unique<FfmpegSession>());
}

}  // namespace zv::platform
