#include "commands/capture_files.hpp"

#include "commands/recording_texts.hpp"
#include "model/capture_walk.hpp"

namespace zv::commands {

std::string capture_image_name(std::string_view capture_id) {
    return std::string(recording_texts::kImageFolder) + std::string(capture_id) +
           std::string(recording_texts::kImageSuffix);
}

void give_capture_own_image_file(model::GuideDocument& guide, model::CaptureItem& capture) {
    bool shared = false;
    model::for_each_capture(guide.items, [&](const model::CaptureItem& other) {
        shared = shared || (&other != &capture && other.image_file == capture.image_file);
    });
    if (shared) capture.image_file = capture_image_name(capture.id);
}

}  // namespace zv::commands
