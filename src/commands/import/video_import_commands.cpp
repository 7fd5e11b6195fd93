/*
 * Scans a video for scene candidates and turns chosen candidates into a stored guide. The scan
 * gets the platform's media service and no application state. The second command builds guide and
 * pictures before it takes the lock, then stores the pictures ahead of the guide, all through one
 * staged set.
 */
#include "commands/import/video_import_commands.hpp"

#include "commands/library_texts.hpp"
#include "importer/video_frame_guide.hpp"
#include "importer/video_scenes.hpp"
#include "storage/staged_captures.hpp"
#include "storage/vault_error.hpp"

namespace zv::commands {

Result<model::VideoScanResult, std::string> extract_video_scene_candidates(const PlatformServices& platform,
                                                                           std::string file_path, double threshold) {
    return importer::extract_video_scenes(platform.media, file_path, threshold);
}

Result<model::GuideDocument, std::string> import_video_frames_as_guide(
    AppState& state, std::string title, std::string language, std::vector<model::VideoSceneCandidate> candidates) {
    auto built = importer::build_guide_from_video_frames(title, language, candidates, state.platform.clock);
    if (!built) return unexpected(std::move(built).error());

    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return unexpected(std::string(messages::kLibraryNotInitialized));
    // Pictures and guide are stored together: a failure leaves neither in the vault.
    auto staged = storage::StagedCaptures::begin(**vault);
    if (!staged) return unexpected(std::string(storage::message(staged.error())));
    for (const auto& [image_file, bytes] : built->pictures) {
        // The first picture that fails ends the command, so the guide is not stored without one of
        // its pictures.
        if (auto stored = staged->store(image_file, bytes); !stored) {
            return unexpected(std::string(storage::message(stored.error())));
        }
    }
    if (auto stored = storage::store_guide_with_captures(*staged, **vault, built->guide, state.platform.clock);
        !stored) {
        return unexpected(std::string(storage::message(stored.error())));
    }
    // `built->guide` is a member, not a local variable, so without the move it would be copied.
    return std::move(built->guide);
}

}  // namespace zv::commands
