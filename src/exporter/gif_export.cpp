/*
 * Turns the first capture of each top-level step into one frame of an endlessly looping GIF. The
 * captures are rendered and scaled down first, then encoded one by one into a memory buffer, which
 * is written to the output file at the end. The first frame sets the size of the animation, and
 * the others are resized to it. giflib needs its calls in file order: version, screen descriptor,
 * loop extension, then control block, image descriptor and pixel rows for each frame.
 */
#include "exporter/gif_export.hpp"

#include <gif_lib.h>

#include <cmath>
#include <memory>
#include <variant>

#include "capture/image_codec.hpp"
#include "exporter/export_texts.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/neuquant.hpp"
#include "exporter/output_files.hpp"
#include "exporter/render.hpp"
#include "exporter/step_picture_queue.hpp"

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

using Frames = std::vector<capture::RgbaImage>;

// giflib's output callback. It finds the buffer through UserData, as given to EGifOpen, so the
// buffer must outlive the handle. Returning the full length tells giflib that the whole write
// succeeded.
int append_to_buffer(GifFileType* gif, const GifByteType* bytes, int length) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + length);
    return length;
}

struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

ExportError codec_failure(int code) { return ExportError::output_failed(GifErrorString(code)); }
ExportError codec_failure(const GifFileType* gif) { return codec_failure(gif->Error); }

Result<void, ExportError> put_loop_extension(GifFileType* gif) {
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, static_cast<int>(kLoopApplication.size()), kLoopApplication.data()) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        return unexpected(codec_failure(gif));
    }
    return {};
}

Result<void, ExportError> put_frame(GifFileType* gif, const capture::RgbaImage& frame, std::uint32_t delay_ms) {
    auto indexed = quantise_neuquant(frame, kSamplingFactor);
    // GIF counts delays in hundredths of a second: 1800 ms becomes 180, and the shortest delay of
    // 200 ms becomes 20.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, static_cast<int>(delay_ms / 10), NO_TRANSPARENT_COLOR};
    GifByteType control_bytes[4];
    const std::size_t control_size = EGifGCBToExtension(&control, control_bytes);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(control_size), control_bytes) == GIF_ERROR) {
        return unexpected(codec_failure(gif));
    }
    GifColorType colours[kNeuQuantColours];
    for (std::size_t i = 0; i < kNeuQuantColours; ++i) {
        colours[i] = {indexed.palette[i][0], indexed.palette[i][1], indexed.palette[i][2]};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(kNeuQuantColours), colours);
    if (!map) return unexpected(codec_failure(E_GIF_ERR_NOT_ENOUGH_MEM));
    // The palette goes out as this frame's local colour map, since the screen descriptor carries
    // none. giflib keeps its own copy, so the map is freed before the result is tested and no path
    // leaks it.
    const int described = EGifPutImageDesc(gif, 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height),
                                           false, map);
    GifFreeMapObject(map);
    if (described == GIF_ERROR) return unexpected(codec_failure(gif));
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        // Rows lie back to back in the index buffer: with a width of 800, row 2 starts at index
        // 1600.
        if (EGifPutLine(gif, indexed.indices.data() + std::size_t{y} * frame.width, static_cast<int>(frame.width)) ==
            GIF_ERROR) {
            return unexpected(codec_failure(gif));
        }
    }
    return {};
}

// Encodes the animation into `out`; on failure `out` holds what was encoded until then.
Result<void, ExportError> encode_animation(Frames& frames, std::uint32_t delay_ms, std::vector<std::uint8_t>& out) {
    const std::uint32_t width = frames.front().width;
    const std::uint32_t height = frames.front().height;
    int error = 0;
    GifHandle gif(EGifOpen(&out, append_to_buffer, &error));
    if (!gif) return unexpected(codec_failure(error));
    // Collected frames are at most 800 wide, but a tall picture can keep a height beyond what 16
    // bits hold. The test comes before the sizes go into the screen descriptor.
    if (width > kMaxGifSide || height > kMaxGifSide) return unexpected(ExportError::output_failed(std::string(texts::kGifFrameTooLarge)));
    // Extensions belong to the 89a version, which must be chosen before the screen descriptor, as
    // that call writes the file header.
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), static_cast<int>(width), static_cast<int>(height), kColourResolution, 0,
                          nullptr) == GIF_ERROR) {
        return unexpected(codec_failure(gif.get()));
    }
    if (auto looped = put_loop_extension(gif.get()); !looped) return looped;
    for (auto& frame : frames) {
        if (frame.width != width || frame.height != height) frame = capture::resize_triangle(frame, width, height);
        if (auto put = put_frame(gif.get(), frame, delay_ms); !put) return put;
        frame = {};  // encoded: its pixels are no longer needed
    }
    // Closing writes the trailer byte, so a failure here still counts. Releasing the handle first
    // keeps the deleter from closing it a second time.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) return unexpected(codec_failure(error));
    return {};
}

}  // namespace

std::vector<capture::RgbaImage> collect_gif_frames(const model::GuideDocument& guide, const StoredPictures& pictures) {
    const auto order = step_capture_order(guide.items, true);
    StepPictureQueue<capture::RgbaImage> rendered(
        order, [&pictures, brand = guide.metadata.brand_color](const model::CaptureItem& capture) {
            const auto stored = pictures.load(capture.image_file);
            // A picture that cannot be loaded gives an error with no text; the loop below leaves
            // it out, and the animation has one frame fewer.
            if (!stored) return Result<capture::RgbaImage, std::string>(unexpected(std::string()));
            auto image = render_step_image(*stored, capture, brand);
            if (image && image->width > kMaxFrameWidth) {
                // Keeps the proportions: 1920 by 1080 becomes 800 by 450. A very flat picture
                // could round to height 0, so at least 1 is kept.
                const double height = std::round(double{kMaxFrameWidth} / image->width * image->height);
                image =
                    capture::resize_triangle(*image, kMaxFrameWidth, std::max(1u, static_cast<std::uint32_t>(height)));
            }
            return image;
        });
    std::vector<capture::RgbaImage> frames;
    for (const auto* capture : order) {
        if (auto image = rendered.take(*capture)) frames.push_back(std::move(image).value());
    }
    return frames;
}

std::uint32_t gif_frame_delay_ms(std::optional<double> seconds) {
    const double s = seconds.value_or(model::kDefaultGifDelaySeconds);
    // Infinity and NaN are caught first: clamp would let NaN through, and converting it to an
    // integer is undefined. Finite values are limited, so 0.05 s gives 200 ms and 45 s gives
    // 30000.
    if (!std::isfinite(s)) return kNonFiniteDelayMs;
    return static_cast<std::uint32_t>(std::round(std::clamp(s, kMinDelaySeconds, kMaxDelaySeconds) * 1000.0));
}

Result<std::uint64_t, ExportError> export_gif(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const std::string& output_path, std::optional<double> delay_seconds) {
    auto frames = collect_gif_frames(guide, pictures);
    // Tested before the file is created, so an export without frames creates none.
    if (frames.empty()) return unexpected(ExportError::output_failed(std::string(texts::kNoGifFrames)));
    auto file = OutputFile::create(output_path);
    if (!file) return unexpected(std::move(file).error());
    std::vector<std::uint8_t> bytes;
    auto encoded = encode_animation(frames, gif_frame_delay_ms(delay_seconds), bytes);
    auto written = file->write_and_close(bytes);  // on a failed encoding, what was encoded until then
    if (!encoded) return unexpected(std::move(encoded).error());
    if (!written) return unexpected(std::move(written).error());
    return output_file_size(output_path);
}

ExportOutcome write_gif_export(const ExportJob& job) {
    auto size = export_gif(job.guide, job.pictures, job.output_path, job.options.gif_delay_seconds);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{job.output_path, *size};
}

}  // namespace zv::exporter
