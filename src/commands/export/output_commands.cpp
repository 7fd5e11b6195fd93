/*
 * Turns a stored guide into a clipboard page or a flowchart SVG, and a plain text into a QR code
 * SVG. The clipboard path runs in a fixed sequence: privacy token, vault lock, guide, step
 * selection, pictures, page, clipboard. A stage that reports a failure ends the command with a
 * message, so the clipboard is written last. The QR path needs no application state, and the
 * flowchart path only reads the guide.
 */
#include "commands/export/output_commands.hpp"

#include <algorithm>
#include <variant>

#include "commands/export/export_commands.hpp"
#include "commands/library_texts.hpp"
#include "commands/privacy/privacy_tokens.hpp"
#include "commands/vault_access.hpp"
#include "exporter/export_memory.hpp"
#include "exporter/html/clipboard_html.hpp"
#include "exporter/html/flowchart_svg.hpp"
#include "exporter/html/html_page.hpp"
#include "exporter/html/qr_svg.hpp"
#include "exporter/privacy_token.hpp"
#include "storage/guides.hpp"

namespace zv::commands {
namespace {

constexpr std::string_view kSvgKey = "svg";
constexpr std::string_view kCopiedKey = "copied";

// Only the listed top-level steps, in the guide's order; every item when none is listed.
void keep_selected_steps(std::vector<model::GuideItem>& items, const std::vector<std::string>& step_ids) {
    // Without this return an empty list would match no step and erase the whole guide.
    if (step_ids.empty()) return;
    std::erase_if(items, [&](const model::GuideItem& item) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        // Items that are not steps go too once a selection exists, and a listed id the guide lacks
        // is ignored.
        return !step || std::find(step_ids.begin(), step_ids.end(), step->id) == step_ids.end();
    });
}

// "n. sentence" per step, n counting every item, joined by line feeds.
std::string numbered_step_lines(const model::GuideDocument& guide) {
    std::string text;
    std::size_t number = 0;
    for (const auto& item : guide.items) {
        // Counted before the step test, so a step keeps its position among all items: step, other
        // item, step gives "1." and "3.". After a selection only steps are left, so the same two
        // steps read "1." and "2.".
        ++number;
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        if (!text.empty()) text += '\n';
        text.append(std::to_string(number)).append(". ");
        // A step without text in the source language still gets its line, with nothing after the
        // number.
        if (const auto entry = step->text.find(guide.source_language); entry != step->text.end()) {
            text += entry->second.instruction;
        }
    }
    return text;
}

}  // namespace

Result<model::FlagMapResult, std::string> copy_steps_to_clipboard(AppState& state, std::string guide_id,
                                                                  std::vector<std::string> step_ids, std::string,
                                                                  std::string privacy_check_token) {
    const auto entry = copy_token_entry(state, privacy_check_token);
    const auto now = unix_seconds(state.platform.clock);
    // Checked before the vault is locked, so a refused token costs no guide load.
    if (auto checked = exporter::check_privacy_token(privacy_check_token, entry, guide_id, now); !checked) {
        return unexpected(exporter::message(checked.error()));
    }
    auto vault = state.vault_handle->lock();  // held until the clipboard is written
    if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
    auto guide = with_vault_message(storage::load_guide(**vault, guide_id));
    if (!guide) return unexpected(std::move(guide).error());
    keep_selected_steps(guide->items, step_ids);
    std::unordered_set<std::string> shown;
    // Runs after the selection, so the names come only from the items that are left.
    add_shown_image_names(guide->items, PictureScope::ExportedCaptures, shown);
    const auto pictures = vault_pictures(**vault, std::move(shown));
    const exporter::ExportMemoryHold memory;  // the page's pictures are rendered as an export's are
    const auto html = exporter::render_html_page(*guide, pictures, false, model::kDefaultLayoutTemplate, false, {});
    auto written = exporter::write_clipboard_html(state.platform.clipboard, html, numbered_step_lines(*guide));
    if (!written) return unexpected(std::move(written).error());
    return model::FlagMapResult{{std::string(kCopiedKey), true}};
}

Result<model::TextMapResult, std::string> generate_offline_qr_svg(std::string text) {
    auto svg = exporter::render_qr_svg(text);
    if (!svg) return unexpected(exporter::message(svg.error()));
    return model::TextMapResult{{std::string(kSvgKey), std::move(svg).value()}};
}

Result<model::FlowchartResult, std::string> generate_guide_flowchart_svg(AppState& state, std::string guide_id) {
    const auto guide = load_guide_with_lock(state, messages::kLibraryNotInitialized, guide_id);
    if (!guide) return unexpected(guide.error());
    auto chart = exporter::render_flowchart_svg(*guide);
    return model::FlowchartResult{std::move(chart.svg), chart.node_count};
}

}  // namespace zv::commands
