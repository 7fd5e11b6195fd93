#pragma once
// The document model's readers of the record and enumeration arguments, in the one shape the
// argument kinds take: a parsed JSON value in, the value or the reader's error out. A record is
// accepted as an object or as an array of its values in declared key order.

#include <vector>

#include "json/read_error.hpp"
#include "json/value.hpp"
#include "model/command_results.hpp"
#include "model/export_options.hpp"
#include "model/geometry.hpp"
#include "model/guide.hpp"
#include "model/guide_mode.hpp"
#include "model/handbook.hpp"
#include "model/settings.hpp"
#include "util/result.hpp"

namespace zv::commands {

Result<model::GuideDocument, json::ReadError> read_guide_argument(const json::Value& v);
Result<model::ExportOptions, json::ReadError> read_export_options_argument(const json::Value& v);
Result<model::Rect, json::ReadError> read_rect_argument(const json::Value& v);
Result<model::AppSettings, json::ReadError> read_settings_argument(const json::Value& v);
Result<model::HandbookDocument, json::ReadError> read_handbook_argument(const json::Value& v);
// Tagged by "kind".
Result<model::CaptureScope, json::ReadError> read_capture_scope_argument(const json::Value& v);
Result<std::vector<model::VideoSceneCandidate>, json::ReadError> read_video_candidates_argument(const json::Value& v);
// "how_to", "problem_report" or "qa_bug", or an object whose one key names the mode.
Result<model::GuideMode, json::ReadError> read_guide_mode_argument(const json::Value& v);

}  // namespace zv::commands
