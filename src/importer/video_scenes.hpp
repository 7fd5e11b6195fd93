#pragma once
// Finding the scenes of a screen recording: frames sampled at least 0.75 s apart (at most 180),
// each compared on a small grey copy with the last chosen one, the chosen ones returned as PNG
// data URLs. The scan reads only the pixels of each sampled frame's grey copy and keeps only the
// grey copies and the chosen frames' PNG pictures, however long the recording is. A recording with
// several key frames is read a stretch between key frames at a time, several side by side, and
// the stretches with chosen frames again for their pictures; one without is read once, on while
// a PNG is made.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "image/rgba_image.hpp"
#include "model/command_results.hpp"
#include "platform/media_source.hpp"
#include "util/result.hpp"

namespace zv::importer {

inline constexpr double kMinSampleSpacingSeconds = 0.75;
inline constexpr std::size_t kMaxSampledFrames = 180;
inline constexpr std::uint32_t kComparisonWidth = 64;
inline constexpr std::uint32_t kComparisonHeight = 36;
inline constexpr std::string_view kVideoDisplayId = "video-import";

struct SampledFrame {
    double time_seconds = 0;
    image::RgbaImage picture;
};

struct SceneSelection {
    std::size_t position = 0;  // index into the sampled frames
    double time_seconds = 0;
    double score = 0;  // 1.0 for the first frame, else the difference from the previously chosen one
    bool operator==(const SceneSelection&) const = default;
};

// The grey copy of a frame at the comparison size, as the scenes are compared.
using GreyPicture = std::vector<std::uint8_t>;

// Chooses scenes one sampled frame at a time: the first frame, then each frame whose grey copy
// differs from the last chosen one's by at least the threshold.
class SceneSelector {
public:
    explicit SceneSelector(double threshold) : threshold_(threshold) {}

    // The frame's score if it is chosen (1.0 for the first), else none.
    std::optional<double> offer(GreyPicture grey);

private:
    double threshold_;
    std::optional<GreyPicture> reference_;  // the last chosen frame's copy
};

// The frames whose difference from the last chosen frame reaches `threshold`; the first frame is
// always chosen. A slow change thus accumulates until it reaches the threshold.
std::vector<SceneSelection> select_scene_frames(const std::vector<SampledFrame>& frames, double threshold);

// The scene candidates of the video at `path`, or the failure as users read it.
Result<model::VideoScanResult, std::string> extract_video_scenes(const platform::MediaFramework& media,
                                                                 const std::filesystem::path& path, double threshold);

std::string format_rgb32_setup_error(const platform::MediaError& error);
std::string format_frame_read_error(const platform::MediaError& error);
std::string convert_media_error_to_string(const platform::MediaError& error);

}  // namespace zv::importer
