/*
 * Reads command arguments that arrive as parsed JSON values. Each function only names its target
 * type; json::read_from_value does the reading by the field tables and the capture scope reader of
 * the header, and its error is returned unchanged.
 */
#include "model/read_export_options.hpp"

namespace zv::model {

Result<ExportOptions, json::ReadError> read_export_options(const json::Value& argument) {
    return json::read_from_value<ExportOptions>(argument);
}

Result<CaptureScope, json::ReadError> read_capture_scope(const json::Value& argument) {
    return json::read_from_value<CaptureScope>(argument);
}

Result<VideoSceneCandidate, json::ReadError> read_video_scene_candidate(const json::Value& argument) {
    return json::read_from_value<VideoSceneCandidate>(argument);
}

Result<std::vector<VideoSceneCandidate>, json::ReadError> read_video_scene_candidate_list(const json::Value& argument) {
    return json::read_from_value<std::vector<VideoSceneCandidate>>(argument);
}

}  // namespace zv::model
