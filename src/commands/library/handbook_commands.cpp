/*
 * Passes handbook requests to the storage layer, each inside `with_open_vault`, which gets the
 * text to answer when no vault is there. Saving is the one command that changes the document
 * first, setting its times.
 */
#include "commands/library/handbook_commands.hpp"

#include "commands/library_texts.hpp"
#include "commands/vault_access.hpp"
#include "storage/handbooks.hpp"

namespace zv::commands {

Result<std::vector<model::HandbookListItem>, std::string> list_handbooks(AppState& state) {
    return with_open_vault(state, messages::kLibraryNotInitialized,
                           [](const storage::OpenVault& vault) { return storage::collect_handbook_summaries(vault); });
}

Result<model::HandbookDocument, std::string> get_handbook(AppState& state, std::string handbook_id) {
    return with_open_vault(state, messages::kLibraryNotInitialized,
                           [&](const storage::OpenVault& vault) { return storage::load_handbook(vault, handbook_id); });
}

Result<model::TextMapResult, std::string> save_handbook(AppState& state, model::HandbookDocument handbook) {
    // Read once, so a new handbook gets equal creation and update times, and the answer repeats
    // the stored text exactly.
    const std::string now = platform::format_rfc3339_utc(state.platform.clock.now());
    // A creation time sent by the caller is kept; an update time is overwritten below.
    if (handbook.created_at.empty()) handbook.created_at = now;
    handbook.updated_at = now;
    auto stored = with_open_vault(state, messages::kLibraryNotInitialized, [&](const storage::OpenVault& vault) {
        return storage::store_handbook(vault, handbook);
    });
    // Without a successful store no update time is answered.
    if (!stored) return unexpected(std::move(stored).error());
    return model::TextMapResult{{"updatedAt", now}};
}

Result<void, std::string> delete_handbook(AppState& state, std::string handbook_id) {
    return with_open_vault(state, messages::kLibraryNotInitialized, [&](const storage::OpenVault& vault) {
        return storage::remove_handbook(vault, handbook_id);
    });
}

}  // namespace zv::commands
