#include "commands/capture_files.hpp"

#include "commands/library_texts.hpp"
#include "commands/recording/recording_texts.hpp"
#include "model/capture_walk.hpp"
#include "util/uuid.hpp"

namespace zv::commands {
namespace {

bool shown_by_another(const model::GuideDocument& guide, const model::CaptureItem& capture, const std::string& file) {
    bool shown = false;
    model::for_each_capture(guide.items, [&](const model::CaptureItem& other) {
        shown = shown || (&other != &capture && other.image_file == file);
    });
    return shown;
}

}  // namespace

std::string capture_image_name(std::string_view capture_id) {
    return std::string(recording_texts::kImageFolder) + std::string(capture_id) +
           std::string(recording_texts::kImageSuffix);
}

Result<std::string, std::string> fresh_capture_image_name(std::string_view capture_id) {
    const auto uuid = util::random_uuid_v4();
    if (!uuid) return unexpected(std::string(messages::kRandomUnavailable));
    return capture_image_name(std::string(capture_id) + "-" + *uuid);
}

Result<void, std::string> give_capture_own_image_file(const model::GuideDocument& guide, model::CaptureItem& capture) {
    if (!shown_by_another(guide, capture, capture.image_file)) return {};
    auto fresh = fresh_capture_image_name(capture.id);
    if (!fresh) return unexpected(std::move(fresh).error());
    capture.image_file = std::move(*fresh);
    return {};
}

}  // namespace zv::commands
