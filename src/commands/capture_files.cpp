/*
 * Builds picture file names from capture ids: the plain name is the same for the same id, the
 * fresh one differs at each call.
 */
#include "commands/capture_files.hpp"

#include "commands/library_texts.hpp"
#include "commands/recording/recording_texts.hpp"
#include "util/uuid.hpp"

namespace zv::commands {

std::string capture_image_name(std::string_view capture_id) {
    return std::string(recording_texts::kImageFolder) + std::string(capture_id) +
           std::string(recording_texts::kImageSuffix);
}

Result<std::string, std::string> fresh_capture_image_name(std::string_view capture_id) {
    const auto uuid = util::random_uuid_v4();
    if (!uuid) return unexpected(std::string(messages::kRandomUnavailable));
    // The UUID joins the id before the name is built, so it stands ahead of the file suffix.
    return capture_image_name(std::string(capture_id) + "-" + *uuid);
}

}  // namespace zv::commands
