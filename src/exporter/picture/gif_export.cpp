/*
 * Renders one picture per step and encodes the pictures as a looping GIF through giflib.
 * for_each_gif_frame pulls rendered pictures in step order and hands each to a callback; in
 * export_gif that callback creates the file and the encoder at the first frame and then feeds the
 * encoder. The codec's output collects in PendingBytes and is written after each frame. Once the
 * frames are through, finish must add the end of the animation before the file is committed, and
 * only then is its size read.
 */
#include "exporter/picture/gif_export.hpp"

#include <gif_lib.h>

#include <cmath>
#include <functional>
#include <memory>
#include <variant>

#include "exporter/export_texts.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/neuquant.hpp"
#include "exporter/picture/render.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "image/image_codec.hpp"

namespace zv::exporter {
namespace {

constexpr double kMinDelaySeconds = 0.2;
constexpr double kMaxDelaySeconds = 30.0;
constexpr std::uint32_t kNonFiniteDelayMs = 1800;
constexpr std::uint32_t kMaxFrameWidth = 800;
constexpr int kSamplingFactor = 10;
constexpr std::uint32_t kMaxGifSide = 65535;
constexpr int kColourResolution = 8;
// The application extension that makes viewers loop: repeat count 0 is forever.
constexpr std::string_view kLoopApplication = "NETSCAPE2.0";
constexpr GifByteType kLoopForever[] = {1, 0, 0};

// The encoder's bytes on their way to the file: the codec hands them over a few at a time, and
// they are written together once a frame is complete.
class PendingBytes {
public:
    explicit PendingBytes(int fd) : fd_(fd) {}

    // The output callback given to EGifOpen, static because giflib takes a plain function pointer;
    // UserData carries the PendingBytes object. It returns the full length, as giflib treats a
    // shorter count as a write error. Failures of the file itself therefore show up in flush, not
    // here.
    static int append(GifFileType* gif, const GifByteType* bytes, int length) {
        auto& pending = static_cast<PendingBytes*>(gif->UserData)->bytes_;
        pending.insert(pending.end(), bytes, bytes + length);
        return length;
    }

    Result<void, ExportError> flush() {
        auto written = write_output(fd_, bytes_);
        // Cleared even when the write failed, so the same bytes are not sent twice.
        bytes_.clear();
        return written;
    }

private:
    int fd_;
    std::vector<std::uint8_t> bytes_;
};

// Lets unique_ptr close the codec on paths where the animation is given up; the error of closing
// is dropped here, while AnimationEncoder::finish closes by itself to keep it.
struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

ExportError codec_failure(int code) { return ExportError::output_failed(GifErrorString(code)); }
ExportError codec_failure(const GifFileType* gif) { return codec_failure(gif->Error); }

Result<void, ExportError> put_loop_extension(GifFileType* gif) {
    // The four calls must run in this order, and the chain stops at the first that fails, whose
    // code is then read from the handle.
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, static_cast<int>(kLoopApplication.size()), kLoopApplication.data()) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        return unexpected(codec_failure(gif));
    }
    return {};
}

Result<void, ExportError> put_frame(GifFileType* gif, const zv::image::RgbaImage& frame, std::uint32_t delay_ms) {
    auto indexed = quantise_neuquant(frame, kSamplingFactor);
    // GIF counts delays in hundredths of a second, so the last digit of the milliseconds is cut
    // off: 1800 becomes 180 and 1234 becomes 123.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, static_cast<int>(delay_ms / 10), NO_TRANSPARENT_COLOR};
    GifByteType control_bytes[4];
    const std::size_t control_size = EGifGCBToExtension(&control, control_bytes);
    // The graphics control extension applies to the image that follows it, so it has to go out
    // before the image descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(control_size), control_bytes) == GIF_ERROR) {
        return unexpected(codec_failure(gif));
    }
    GifColorType colours[kNeuQuantColours];
    for (std::size_t i = 0; i < kNeuQuantColours; ++i) {
        colours[i] = {indexed.palette[i][0], indexed.palette[i][1], indexed.palette[i][2]};
    }
    // giflib makes a colour map only for a count that is a power of two and returns null
    // otherwise, or when memory runs out.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(kNeuQuantColours), colours);
    if (!map) return unexpected(codec_failure(E_GIF_ERR_NOT_ENOUGH_MEM));
    const int described =
        EGifPutImageDesc(gif, 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height), false, map);
    // EGifPutImageDesc keeps its own copy of the map, so this one is freed at once, before the
    // result is checked, and the failure path does not leak it.
    GifFreeMapObject(map);
    if (described == GIF_ERROR) return unexpected(codec_failure(gif));
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        // The indices lie row after row without padding, so row y starts at y × width.
        if (EGifPutLine(gif, indexed.indices.data() + std::size_t{y} * frame.width, static_cast<int>(frame.width)) ==
            GIF_ERROR) {
            return unexpected(codec_failure(gif));
        }
    }
    return {};
}

// The animation encoded frame by frame into the file `fd` at its position, each frame's bytes
// written as soon as it is encoded. It is opened at the first frame, whose size every later frame
// is stretched to.
class AnimationEncoder {
public:
    // giflib holds the address of `pending_` from the first frame on, so an encoder must stay
    // where it was built; export_gif constructs it in place inside its optional.
    AnimationEncoder(int fd, std::uint32_t delay_ms) : delay_ms_(delay_ms), pending_(fd) {}

    // A failure closes the animation where it stands.
    Result<void, ExportError> put(zv::image::RgbaImage frame) {
        auto put = put_any(std::move(frame));
        // Bytes are written only for a frame that was encoded completely. After a failure put must
        // not be called again: with no open handle it would start a second animation in the same
        // file.
        if (put) put = pending_.flush();
        if (!put) gif_.reset();
        return put;
    }

    Result<void, ExportError> finish() {
        int error = 0;
        // Needs at least one successful put, as there is no handle to close before that. The
        // handle is released first so that it is closed just once, here, where the error code can
        // be reported. Closing appends the final bytes to `pending_`, which is why a flush must
        // follow.
        if (EGifCloseFile(gif_.release(), &error) == GIF_ERROR) return unexpected(codec_failure(error));
        return pending_.flush();
    }

private:
    Result<void, ExportError> put_any(zv::image::RgbaImage frame) {
        if (!gif_) {
            if (auto opened = open(frame.width, frame.height); !opened) return opened;
        } else if (frame.width != width_ || frame.height != height_) {
            // The screen size is already written by now, so the frame has to adapt to it, even if
            // its proportions change.
            frame = zv::image::resize_triangle(frame, width_, height_);
        }
        return put_frame(gif_.get(), frame, delay_ms_);
    }

    Result<void, ExportError> open(std::uint32_t width, std::uint32_t height) {
        int error = 0;
        gif_.reset(EGifOpen(&pending_, PendingBytes::append, &error));
        if (!gif_) return unexpected(codec_failure(error));
        // GIF stores sides in 16 bits, so a larger one cannot be expressed. Returning here leaves
        // the handle open; put closes it on failure.
        if (width > kMaxGifSide || height > kMaxGifSide) {
            return unexpected(ExportError::output_failed(std::string(texts::kGifFrameTooLarge)));
        }
        width_ = width;
        height_ = height;
        // Has to come before the screen descriptor, which writes the version into the header; the
        // loop and delay extensions belong to GIF89a.
        EGifSetGifVersion(gif_.get(), true);
        // No global palette is given, as put_frame sends one with each image.
        if (EGifPutScreenDesc(gif_.get(), static_cast<int>(width), static_cast<int>(height), kColourResolution, 0,
                              nullptr) == GIF_ERROR) {
            return unexpected(codec_failure(gif_.get()));
        }
        return put_loop_extension(gif_.get());
    }

    std::uint32_t delay_ms_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    PendingBytes pending_;
    GifHandle gif_;  // closed before pending_ goes, as closing writes the end of the file
};

}  // namespace

void for_each_gif_frame(const model::GuideDocument& guide, const StoredPictures& pictures, const RenderContext& render,
                        const std::function<bool(zv::image::RgbaImage)>& take) {
    const auto order = step_capture_order(guide.items, true);
    StepPictureQueue<zv::image::RgbaImage> rendered(
        order, [&pictures, &render, brand = guide.metadata.brand_color](const model::CaptureItem& capture) {
            const auto stored = pictures.load(capture.image_file);
            // A picture that is not stored becomes an error with an empty message; the loop below
            // skips it as it does a failed rendering, and the animation goes on without that step.
            if (!stored) return Result<zv::image::RgbaImage, std::string>(unexpected(std::string()));
            auto image = render_step_image(*stored, capture, brand, render);
            if (image && image->width > kMaxFrameWidth) {
                // 1600 × 900 becomes 800 × 450. A very flat picture such as 5000 × 2 would round
                // to height 0 and is kept at 1.
                const double height = std::round(double{kMaxFrameWidth} / image->width * image->height);
                image = zv::image::resize_triangle(*image, kMaxFrameWidth,
                                                   std::max(1u, static_cast<std::uint32_t>(height)));
            }
            return image;
        });
    // Pictures are taken in the same order the queue was built with. A false from `take` ends the
    // whole run, unlike a picture that fails.
    for (const auto* capture : order) {
        auto image = rendered.take(*capture);
        if (image && !take(std::move(image).value())) return;
    }
}

std::vector<zv::image::RgbaImage> collect_gif_frames(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                     const RenderContext& render) {
    std::vector<zv::image::RgbaImage> frames;
    for_each_gif_frame(guide, pictures, render, [&frames](zv::image::RgbaImage frame) {
        frames.push_back(std::move(frame));
        return true;
    });
    return frames;
}

std::uint32_t gif_frame_delay_ms(std::optional<double> seconds) {
    const double s = seconds.value_or(model::kDefaultGifDelaySeconds);
    // Checked before clamping, because NaN passes through std::clamp and its conversion to an
    // integer is undefined. Infinity also ends here and gives 1800, not the upper limit. Finite
    // values are clamped: 0.05 gives 200, 2.3456 gives 2346 and 45 gives 30000.
    if (!std::isfinite(s)) return kNonFiniteDelayMs;
    return static_cast<std::uint32_t>(std::round(std::clamp(s, kMinDelaySeconds, kMaxDelaySeconds) * 1000.0));
}

Result<std::uint64_t, ExportError> export_gif(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const std::string& output_path, std::optional<double> delay_seconds,
                                              const RenderContext& render) {
    // Each frame is encoded as it comes and goes to the file at once, so only the frames rendered
    // ahead are held. The file is created at the first frame, so a guide that gives none leaves no
    // file, and it takes the output's place only when the animation is complete.
    const auto delay_ms = gif_frame_delay_ms(delay_seconds);
    std::optional<OutputFile> file;
    std::optional<AnimationEncoder> encoder;
    // Starts as success and holds the outcome of the latest step in the callback, which can itself
    // return only whether to go on.
    Result<void, ExportError> encoded;
    for_each_gif_frame(guide, pictures, render, [&](zv::image::RgbaImage frame) {
        if (!file) {
            auto created = OutputFile::create(output_path);
            if (!created) {
                encoded = unexpected(std::move(created).error());
                return false;
            }
            file.emplace(std::move(created).value());
            encoder.emplace(file->fd(), delay_ms);
        }
        encoded = encoder->put(std::move(frame));
        return bool(encoded);
    });
    // Tested before `file`: when creating the file fails, `file` is empty too, and the real error
    // would be reported as a guide without frames.
    if (!encoded) return unexpected(std::move(encoded).error());
    if (!file) return unexpected(ExportError::output_failed(std::string(texts::kNoGifFrames)));
    if (auto finished = encoder->finish(); !finished) return unexpected(std::move(finished).error());
    if (auto committed = file->commit(); !committed) return unexpected(std::move(committed).error());
    return output_file_size(output_path);
}

ExportOutcome write_gif_export(const ExportJob& job) {
    auto size = export_gif(job.guide, job.pictures, job.output_path, job.options.gif_delay_seconds, job.render);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{job.output_path, *size};
}

}  // namespace zv::exporter
