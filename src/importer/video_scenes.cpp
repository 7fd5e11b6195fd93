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

using GreyPicture = std::vector<std::uint8_t>;

// Nearest-neighbour copy at the comparison size (each target pixel takes the source pixel under its
// centre), turned to grey with the BT.709 luma weights. An empty picture gives an empty copy.
GreyPicture comparison_picture(const capture::RgbaImage& picture) {
    GreyPicture grey;
    if (picture.width == 0 || picture.height == 0) return grey;
    grey.reserve(std::size_t{kComparisonWidth} * kComparisonHeight);
    for (std::uint64_t y = 0; y < kComparisonHeight; ++y) {
        const std::uint64_t sy = (2 * y + 1) * picture.height / (2 * kComparisonHeight);
        for (std::uint64_t x = 0; x < kComparisonWidth; ++x) {
            const std::uint64_t sx = (2 * x + 1) * picture.width / (2 * kComparisonWidth);
            const std::uint8_t* p = picture.pixels.data() + (sy * picture.width + sx) * 4;
            const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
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

// B, G, R, X rows as R, G, B, 255. None when the buffer is shorter than the frame; the size is
// computed in 64 bits so that no frame size can wrap round to a small one.
std::optional<capture::RgbaImage> frame_from_buffer(std::span<const std::uint8_t> buffer,
                                                    platform::VideoFrameSize size) {
    const std::uint64_t expected = std::uint64_t{size.width} * size.height * 4;
    if (buffer.size() < expected) return std::nullopt;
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

struct SampledVideo {
    double duration_seconds = 0;
    std::vector<SampledFrame> frames;
};

Result<SampledVideo, std::string> sample_frames(platform::MediaSourceReader& reader, platform::VideoFrameSize size) {
    SampledVideo video;
    double last_sampled = kTimeBeforeFirstSample;
    for (;;) {
        auto read = reader.read_sample();
        if (!read) return unexpected(format_frame_read_error(read.error()));
        const std::unique_ptr<platform::MediaSample> sample = std::move(read).value();
        if (!sample) break;
        const double t = static_cast<double>(sample->timestamp()) / kTicksPerSecond;
        video.duration_seconds = std::max(video.duration_seconds, t);
        if (t - last_sampled < kMinSampleSpacingSeconds) continue;
        auto buffer = sample->lock_buffer();
        if (!buffer) return unexpected(convert_media_error_to_string(buffer.error()));
        if (auto picture = frame_from_buffer(*buffer, size)) video.frames.push_back({t, std::move(*picture)});
        if (video.frames.size() == kMaxSampledFrames) break;
        last_sampled = t;
    }
    return video;
}

Result<SampledVideo, std::string> read_video(const platform::MediaFramework& media,
                                             const std::filesystem::path& path) {
    auto session = media.start();
    if (!session) return unexpected(std::string(texts::kMediaStartFailedPrefix) + session.error().text);
    auto opened = (*session)->open(path);
    if (!opened) return unexpected(std::string(texts::kVideoOpenFailedPrefix) + opened.error().text);
    platform::MediaSourceReader& reader = **opened;
    if (auto set = reader.set_rgb32_output(); !set) return unexpected(format_rgb32_setup_error(set.error()));
    auto size = reader.frame_size();
    if (!size) return unexpected(convert_media_error_to_string(size.error()));
    return sample_frames(reader, *size);
}

Result<model::VideoSceneCandidate, std::string> candidate_of(const SampledFrame& frame,
                                                             const SceneSelection& selection, std::uint64_t index) {
    auto png = capture::encode_capture_png(frame.picture, std::string(kVideoDisplayId));
    if (!png) return unexpected(std::move(png).error());
    std::string data_url(storage::kCaptureDataUrlPrefix);
    util::append_base64(data_url, png->png);
    return model::VideoSceneCandidate{index, selection.time_seconds, selection.score, std::move(data_url),
                                      frame.picture.width, frame.picture.height};
}

}  // namespace

std::vector<SceneSelection> select_scene_frames(const std::vector<SampledFrame>& frames, double threshold) {
    std::vector<SceneSelection> chosen;
    GreyPicture reference;
    for (std::size_t p = 0; p < frames.size(); ++p) {
        GreyPicture grey = comparison_picture(frames[p].picture);
        const double score = chosen.empty() ? 1.0 : difference_score(reference, grey);
        if (!chosen.empty() && !(score >= threshold)) continue;
        chosen.push_back({p, frames[p].time_seconds, score});
        reference = std::move(grey);
    }
    return chosen;
}

Result<model::VideoScanResult, std::string> extract_video_scenes(const platform::MediaFramework& media,
                                                                 const std::filesystem::path& path, double threshold) {
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0) return unexpected(std::string(texts::kVideoFileNotFound));
    auto video = read_video(media, path);
    if (!video) return unexpected(std::move(video).error());
    model::VideoScanResult result{video->duration_seconds, {}};
    for (const SceneSelection& selection : select_scene_frames(video->frames, threshold)) {
        auto candidate = candidate_of(video->frames[selection.position], selection, result.candidates.size());
        if (!candidate) return unexpected(std::move(candidate).error());
        result.candidates.push_back(std::move(candidate).value());
    }
    return result;
}

std::string format_rgb32_setup_error(const platform::MediaError& error) {
    return std::string(texts::kRgb32SetupFailedPrefix) + error.text;
}

std::string format_frame_read_error(const platform::MediaError& error) {
    return std::string(texts::kFrameReadFailedPrefix) + error.text;
}

std::string convert_media_error_to_string(const platform::MediaError& error) { return error.text; }

}  // namespace zv::importer
