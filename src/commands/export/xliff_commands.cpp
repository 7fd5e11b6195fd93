/*
 * Sends a guide out as an XLIFF file and applies a translated file to the stored guide. Export
 * passes the policy check, the guide load and the privacy token before it writes a file; import
 * loads, applies and stores under one lock. A failure returns at once with its text, so later
 * steps can rely on the earlier ones.
 */
#include "commands/export/xliff_commands.hpp"

#include "commands/export/export_commands.hpp"
#include "commands/library_texts.hpp"
#include "commands/privacy/privacy_tokens.hpp"
#include "commands/vault_access.hpp"
#include "exporter/export_runner.hpp"
#include "exporter/packages/xliff_export.hpp"
#include "importer/xliff_import.hpp"
#include "storage/guides.hpp"

namespace zv::commands {

Result<model::ExportResult, std::string> export_xliff(AppState& state, std::string guide_id,
                                                      std::string target_language, std::string output_path,
                                                      std::string privacy_check_token) {
    const auto policy = policy::lookup_enforced_policy(state.platform.registry);
    // The policy comes first: a forbidden format is refused before the vault or the token is
    // looked at.
    if (auto allowed = check_format_allowed(policy, exporter::kXliffFormat); !allowed) {
        return unexpected(std::move(allowed).error());
    }
    auto guide = load_guide_with_lock(state, messages::kLibraryNotInitialized, guide_id);
    if (!guide) return unexpected(std::move(guide).error());
    const auto entry = copy_token_entry(state, privacy_check_token);
    const auto now = unix_seconds(state.platform.clock);
    if (auto checked = exporter::check_privacy_token(privacy_check_token, entry, guide_id, now); !checked) {
        return unexpected(exporter::message(checked.error()));
    }
    auto written = exporter::export_xliff_file(*guide, target_language, output_path);
    if (!written) return unexpected(exporter::message(written.error()));
    // `output_path` is moved only here, after the writer has used it.
    return model::ExportResult{std::move(output_path), *written};
}

Result<model::GuideDocument, std::string> import_xliff(AppState& state, std::string guide_id, std::string file_path) {
    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return unexpected(std::string(messages::kLibraryNotInitialized));
    const storage::OpenVault& open = **vault;
    auto guide = with_vault_message(storage::load_guide(open, guide_id));
    if (!guide) return unexpected(std::move(guide).error());
    // Changes only the document loaded into memory; a file that fails returns before
    // `store_guide`, so a partly applied translation is not stored.
    if (auto applied = importer::import_xliff_file(*guide, file_path); !applied) {
        return unexpected(std::move(applied).error());
    }
    // Stamped only once the file was applied, and before the store that saves it.
    guide->metadata.updated_at = platform::format_rfc3339_utc(state.platform.clock.now());
    if (auto stored = with_vault_message(storage::store_guide(open, *guide, state.platform.clock)); !stored) {
        return unexpected(std::move(stored).error());
    }
    return guide;
}

}  // namespace zv::commands
