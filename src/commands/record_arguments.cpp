/*
 * Gives the readers of record and enumeration arguments one shared answer: the error made by
 * pending(), whatever value they are handed. No reader looks at its JSON, so a caller gets the
 * error branch of the Result for well-formed and malformed input alike.
 */
#include "commands/record_arguments.hpp"

// TEMPORARY until the model readers land.
namespace zv::commands {
namespace {
// Builds a new error on each call, so each reader can move its own into unexpected(). The second
// member stays empty.
json::ReadError pending() { return json::ReadError{"reader pending", {}}; }
}  // namespace

Result<model::GuideDocument, json::ReadError> read_guide_argument(const json::Value&) { return unexpected(pending()); }
Result<model::ExportOptions, json::ReadError> read_export_options_argument(const json::Value&) { return unexpected(pending()); }
Result<model::Rect, json::ReadError> read_rect_argument(const json::Value&) { return unexpected(pending()); }
Result<model::AppSettings, json::ReadError> read_settings_argument(const json::Value&) { return unexpected(pending()); }
Result<model::HandbookDocument, json::ReadError> read_handbook_argument(const json::Value&) { return unexpected(pending()); }
Result<model::CaptureScope, json::ReadError> read_capture_scope_argument(const json::Value&) { return unexpected(pending()); }
Result<std::vector<model::VideoSceneCandidate>, json::ReadError> read_video_candidates_argument(const json::Value&) { return unexpected(pending()); }
Result<model::GuideMode, json::ReadError> read_guide_mode_argument(const json::Value&) { return unexpected(pending()); }

}  // namespace zv::commands
