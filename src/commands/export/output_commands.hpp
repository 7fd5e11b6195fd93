#pragma once
// Output that leaves the application without an export file: the guide's steps on the clipboard,
// a QR code of a text and the guide's flowchart, both as SVG for the front end's previews.

#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Puts the listed top-level steps (every item when none is listed) on the clipboard as an HTML page
// and as numbered lines; demands a privacy-check token for the guide. `format` is not read.
// {"copied": true}.
Result<model::FlagMapResult, std::string> copy_steps_to_clipboard(AppState& state, std::string guide_id,
                                                                  std::vector<std::string> step_ids, std::string format,
                                                                  std::string privacy_check_token);

// {"svg": the QR code of `text`}.
Result<model::TextMapResult, std::string> generate_offline_qr_svg(std::string text);

Result<model::FlowchartResult, std::string> generate_guide_flowchart_svg(AppState& state, std::string guide_id);

}  // namespace zv::commands
