#pragma once
// Output that leaves the application without an export file: the guide's steps on the clipboard,
// a QR code of a text and the guide's flowchart, both as SVG for the front end's previews.

#include <string>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "util/result.hpp"

namespace zv::commands {

// {"svg": the QR code of `text`}.
Result<model::TextMapResult, std::string> generate_offline_qr_svg(std::string text);

Result<model::FlowchartResult, std::string> generate_guide_flowchart_svg(AppState& state, std::string guide_id);

}  // namespace zv::commands
