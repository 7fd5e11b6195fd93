#include "importer/video_scenes.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "capture/captured_image.hpp"
#include "importer/video_import_texts.hpp"
#include "storage/capture_images.hpp"
#include "util/base64.hpp"

namespace zv::importer {

namespace {

constexpr double kTicksPerSecond = 10'000'000.0;
constexpr double kTimeBeforeFirstSample = -10.0;

// Four-byte pixels in rows without padding, with the places of red and blue in a pixel.
struct PixelRows {
    const std::uint8_t* pixels;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t red;
    std::size_t blue;
};

// Nearest-neighbour copy at the comparison size (each target pixel takes the source pixel under its
// centre), turned to grey with the BT.709 luma weights. An empty picture gives an empty copy.
GreyPicture comparison_picture(const PixelRows& picture) {
    GreyPicture grey;
    if (picture.width == 0 || picture.height == 0) return grey;
    grey.reserve(std::size_t{kComparisonWidth} * kComparisonHeight);
    for (std::uint64_t y = 0; y < kComparisonHeight; ++y) {
        const std::uint64_t sy = (2 * y + 1) * picture.height / (2 * kComparisonHeight);
        for (std::uint64_t x = 0; x < kComparisonWidth; ++x) {
            const std::uint64_t sx = (2 * x + 1) * picture.width / (2 * kComparisonWidth);
            const std::uint8_t* p = picture.pixels + (sy * picture.width + sx) * 4;
            const double luma = 0.2126 * p[picture.red] + 0.7152 * p[1] + 0.0722 * p[picture.blue];
            grey.push_back(static_cast<std::uint8_t>(std::min(std::lround(luma), 255L)));
        }
    }
    return grey;
}

double difference_score(const GreyPicture& reference, const GreyPicture& grey) {
    const std::size_t common = std::min(reference.size(), grey.size());
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < common; ++i) {
        sum += static_cast<std::uint64_t>(std::abs(int{reference[i]} - int{grey[i]}));
    }
    const double scale = static_cast<double>(std::max<std::size_t>(grey.size(), 1)) * 255.0;
    return static_cast<double>(sum) / scale;
}

// The bytes of a frame of B, G, R, X rows, computed in 64 bits so that no frame size can wrap round
// to a small one.
std::uint64_t frame_bytes(platform::VideoFrameSize size) { return std::uint64_t{size.width} * size.height * 4; }

// B, G, R, X rows, at least frame_bytes(size) of them, as R, G, B, 255.
capture::RgbaImage frame_from_buffer(std::span<const std::uint8_t> buffer, platform::VideoFrameSize size) {
    const std::uint64_t expected = frame_bytes(size);
    capture::RgbaImage image{size.width, size.height, std::vector<std::uint8_t>(expected)};
    std::uint8_t* out = image.pixels.data();
    for (std::uint64_t i = 0; i < expected; i += 4) {
        out[i] = buffer[i + 2];
        out[i + 1] = buffer[i + 1];
        out[i + 2] = buffer[i];
        out[i + 3] = 255;
    }
    return image;
}

Result<model::VideoSceneCandidate, std::string> candidate_of(const capture::RgbaImage& picture, double time_seconds,
                                                             double score, std::uint64_t index) {
    auto png = capture::encode_capture_png(picture, std::string(kVideoDisplayId));
    if (!png) return unexpected(std::move(png).error());
    std::string data_url(storage::kCaptureDataUrlPrefix);
    util::append_base64(data_url, png->png);
    return model::VideoSceneCandidate{index, time_seconds, score, std::move(data_url), picture.width, picture.height};
}

// Samples the frames and compares each with the last chosen one as it comes; only a chosen frame is
// turned into a picture, and that picture into its PNG at once. A buffer shorter than the frame is
// not a sample.
Result<model::VideoScanResult, std::string> scan_frames(platform::MediaSourceReader& reader,
                                                        platform::VideoFrameSize size, double threshold) {
    model::VideoScanResult result{0, {}};
    SceneSelector selector(threshold);
    std::size_t sampled = 0;
    double last_sampled = kTimeBeforeFirstSample;
    for (;;) {
        auto read = reader.read_sample();
        if (!read) return unexpected(format_frame_read_error(read.error()));
        const std::unique_ptr<platform::MediaSample> sample = std::move(read).value();
        if (!sample) break;
        const double t = static_cast<double>(sample->timestamp()) / kTicksPerSecond;
        result.duration_seconds = std::max(result.duration_seconds, t);
        if (t - last_sampled < kMinSampleSpacingSeconds) continue;
        auto buffer = sample->lock_buffer();
        if (!buffer) return unexpected(convert_media_error_to_string(buffer.error()));
        if (buffer->size() >= frame_bytes(size)) {
            ++sampled;
            const PixelRows rows{buffer->data(), size.width, size.height, 2, 0};
            if (const auto score = selector.offer(comparison_picture(rows))) {
                auto candidate = candidate_of(frame_from_buffer(*buffer, size), t, *score, result.candidates.size());
                if (!candidate) return unexpected(std::move(candidate).error());
                result.candidates.push_back(std::move(candidate).value());
            }
        }
        if (sampled == kMaxSampledFrames) break;
        last_sampled = t;
    }
    return result;
}

Result<model::VideoScanResult, std::string> scan_video(const platform::MediaFramework& media,
                                                       const std::filesystem::path& path, double threshold) {
    auto session = media.start();
    if (!session) return unexpected(std::string(texts::kMediaStartFailedPrefix) + session.error().text);
    auto opened = (*session)->open(path);
    if (!opened) return unexpected(std::string(texts::kVideoOpenFailedPrefix) + opened.error().text);
    platform::MediaSourceReader& reader = **opened;
    if (auto set = reader.set_rgb32_output(); !set) return unexpected(format_rgb32_setup_error(set.error()));
    auto size = reader.frame_size();
    if (!size) return unexpected(convert_media_error_to_string(size.error()));
    return scan_frames(reader, *size, threshold);
}

}  // namespace

std::optional<double> SceneSelector::offer(GreyPicture grey) {
    const double score = reference_ ? difference_score(*reference_, grey) : 1.0;
    if (reference_ && !(score >= threshold_)) return std::nullopt;
    reference_ = std::move(grey);
    return score;
}

std::vector<SceneSelection> select_scene_frames(const std::vector<SampledFrame>& frames, double threshold) {
    std::vector<SceneSelection> chosen;
    SceneSelector selector(threshold);
    for (std::size_t p = 0; p < frames.size(); ++p) {
        const auto& picture = frames[p].picture;
        if (const auto score =
                selector.offer(comparison_picture({picture.pixels.data(), picture.width, picture.height, 0, 2}))) {
            chosen.push_back({p, frames[p].time_seconds, *score});
        }
    }
    return chosen;
}

Result<model::VideoScanResult, std::string> extract_video_scenes(const platform::MediaFramework& media,
                                                                 const std::filesystem::path& path, double threshold) {
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0) return unexpected(std::string(texts::kVideoFileNotFound));
    return scan_video(media, path, threshold);
}

std::string format_rgb32_setup_error(const platform::MediaError& error) {
    return std::string(texts::kRgb32SetupFailedPrefix) + error.text;
}

std::string format_frame_read_error(const platform::MediaError& error) {
    return std::string(texts::kFrameReadFailedPrefix) + error.text;
}

std::string convert_media_error_to_string(const platform::MediaError& error) { return error.text; }

}  // namespace zv::importer
