#pragma once
// A screen video as a new guide, in two commands: scan the video for scene candidates, then turn
// the candidates the user keeps into a stored guide.

#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Takes no lock and touches no vault; the scan's failure text is the answer unchanged.
Result<model::VideoScanResult, std::string> extract_video_scene_candidates(const PlatformServices& platform,
                                                                           std::string file_path, double threshold);

// Builds the guide without a lock, then stores its pictures and itself under the vault lock. A
// failure while storing leaves the pictures stored before it in the vault, and no guide.
Result<model::GuideDocument, std::string> import_video_frames_as_guide(
    AppState& state, std::string title, std::string language, std::vector<model::VideoSceneCandidate> candidates);

}  // namespace zv::commands
