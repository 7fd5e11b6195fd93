#include "importer/video_frame_guide.hpp"

#include <cstdio>

#include "image/image_codec.hpp"
#include "importer/import_texts.hpp"
#include "importer/imported_guide.hpp"
#include "importer/video_import_texts.hpp"
#include "storage/capture_images.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

namespace zv::importer {
namespace {

// The Base64 part of a PNG data URL; any other text is taken whole, so that a data URL of another
// media type fails to decode.
std::string_view base64_part(std::string_view data_url) {
    if (data_url.starts_with(storage::kCaptureDataUrlPrefix)) {
        data_url.remove_prefix(storage::kCaptureDataUrlPrefix.size());
    }
    return data_url;
}

}  // namespace

std::string video_frame_sentence(std::size_t n, double seconds) {
    // printf rounds the stored value to the nearest tenth, an exact tie to the even digit.
    char time[64];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    return std::string(texts::kSceneSentenceStart) + std::to_string(n) + std::string(texts::kSceneSentenceTime) + time +
           std::string(texts::kSceneSentenceEnd);
}

Result<VideoFrameGuide, std::string> build_guide_from_video_frames(const std::string& title,
                                                                   const std::string& language,
                                                                   const std::vector<model::VideoSceneCandidate>& rows,
                                                                   const platform::Clock& clock) {
    const ImportKind& kind = video_frame_import();
    VideoFrameGuide built;
    const std::string import_time = platform::format_rfc3339_utc(clock.now());
    built.guide = new_imported_guide(kind, language, title, import_time);
    if (!assign_guide_id(built.guide)) return unexpected(std::string(texts::kRandomUnavailable));

    for (std::size_t n = 1; n <= rows.size(); ++n) {
        const model::VideoSceneCandidate& row = rows[n - 1];
        auto png = util::decode_base64_strict(base64_part(row.thumbnail_data_url));
        if (!png) return unexpected(std::string(texts::kFrameDecodeFailedPrefix) + png.error());
        // Decoded only to be sure it is a picture that can be shown, and of what size.
        const auto picture = image::decode_image(*png);
        if (!picture) return unexpected(std::string(texts::kFrameDecodeFailedPrefix) + picture.error());
        auto capture = new_imported_capture(kind, util::sha256_hex(*png), picture->width, picture->height);
        if (!capture) return unexpected(std::string(texts::kRandomUnavailable));
        const std::string image_file = capture->image_file;
        auto step = new_imported_step(kind, language, video_frame_sentence(n, row.timestamp_seconds), import_time,
                                      std::move(capture));
        if (!step) return unexpected(std::string(texts::kRandomUnavailable));
        built.guide.items.push_back({std::move(*step)});
        built.pictures.emplace(image_file, std::move(png).value());
    }
    return built;
}

}  // namespace zv::importer
