/*
 * Turns a text or a stored guide into SVG and wraps it in the result type of the command. The QR
 * path needs no vault, while the flowchart path first loads the guide and stops with the load
 * error.
 */
#include "commands/output_commands.hpp"

#include "commands/library_texts.hpp"
#include "commands/vault_access.hpp"
#include "exporter/flowchart_svg.hpp"
#include "exporter/qr_svg.hpp"

namespace zv::commands {
namespace {

constexpr std::string_view kSvgKey = "svg";

}  // namespace

Result<model::TextMapResult, std::string> generate_offline_qr_svg(std::string text) {
    auto svg = exporter::render_qr_svg(text);
    // The renderer fails with an error code, which is turned into text here.
    if (!svg) return unexpected(exporter::message(svg.error()));
    return model::TextMapResult{{std::string(kSvgKey), std::move(svg).value()}};
}

Result<model::FlowchartResult, std::string> generate_guide_flowchart_svg(AppState& state, std::string guide_id) {
    const auto guide = load_guide_with_lock(state, messages::kLibraryNotInitialized, guide_id);
    if (!guide) return unexpected(guide.error());
    auto chart = exporter::render_flowchart_svg(*guide);
    // Only the svg member is moved from, so the count can still be read.
    return model::FlowchartResult{std::move(chart.svg), chart.node_count};
}

}  // namespace zv::commands
