/*
 * Answers the front end's questions about the library and changes its guides. Commands reach the
 * vault through helpers that are given the text for a missing vault, or lock it themselves where a
 * missing vault is no failure. Guides travel as whole documents, while lists are built from the
 * summaries of the library index or the search. A vault that is there but holds no master key
 * counts as locked.
 */
#include "commands/library/library_commands.hpp"

#include "commands/library/system_context.hpp"
#include "commands/library_texts.hpp"
#include "commands/privacy/masked_documents.hpp"
#include "commands/vault_access.hpp"
#include "model/annotation_limit.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/library_search.hpp"
#include "storage/recovery_session.hpp"
#include "util/uuid.hpp"

namespace zv::commands {
namespace {

constexpr std::string_view kGuideIdPrefix = "guide-";
// Fixed text for every new guide; no account name is looked up.
constexpr std::string_view kNewGuideAuthor = "現在のユーザー";

// Keeps the order of `entries`, so search hits are listed as the search returned them.
std::vector<model::GuideListItem> list_items(const std::vector<model::VaultGuideSummary>& entries) {
    std::vector<model::GuideListItem> items;
    items.reserve(entries.size());
    for (const auto& entry : entries) items.push_back(model::make_guide_list_item(entry));
    return items;
}

model::GuideDocument new_guide(std::string id, std::string title, model::GuideMode mode, std::string language,
                               const std::string& now, const platform::ScreenSource& screen) {
    model::GuideDocument guide;
    guide.guide_id = std::move(id);
    guide.mode = mode;
    // Copied here and in the next line because the title entry below takes `language` as its key
    // by moving it; moving it sooner would spoil the later uses.
    guide.source_language = language;
    guide.languages = {language};
    guide.metadata.title.insert_or_assign(std::move(language), std::move(title));
    guide.metadata.author = std::string(kNewGuideAuthor);
    guide.metadata.created_at = now;
    guide.metadata.updated_at = now;
    guide.system_context = current_system_context(screen);
    return guide;
}

}  // namespace

model::AppInitState get_app_init_state(AppState& state) {
    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return {};
    const storage::OpenVault& open = **vault;
    const bool initialized = storage::key_files_exist(open);
    // The second flag means key files exist but the master key is not loaded: files and no key
    // give true, true; files and a key give true, false; no files give false, false.
    return model::AppInitState{initialized, initialized && !open.has_master_key(), storage::has_recovery_session(open)};
}

Result<std::vector<model::GuideListItem>, std::string> list_guides(AppState& state) {
    return with_open_vault(
        state, messages::kVaultUnavailable,
        [](const storage::OpenVault& vault) -> Result<std::vector<model::GuideListItem>, storage::VaultError> {
            // A locked vault gives an empty list, while a missing vault gives the error text.
            if (!vault.has_master_key()) return std::vector<model::GuideListItem>{};
            auto index = storage::read_library_index(vault);
            if (!index) return unexpected(std::move(index).error());
            const auto& entries = (*index)->index().entries;
            std::vector<model::GuideListItem> items;
            items.reserve(entries.size());
            // `newest_first()` yields positions in `entries`, not entries: positions 2, 0, 1 list
            // the third entry first, then the first and the second.
            for (const std::size_t i : (*index)->newest_first()) {
                items.push_back(model::make_guide_list_item(entries[i]));
            }
            return items;
        });
}

Result<std::vector<model::GuideListItem>, std::string> search_guides(AppState& state, std::string query) {
    return with_open_vault(
        state, messages::kVaultUnavailable,
        [&](const storage::OpenVault& vault) -> Result<std::vector<model::GuideListItem>, storage::VaultError> {
            // Unlike the list, there is no check for the master key here, so the answer on a
            // locked vault is whatever `search_library` gives.
            auto hits = storage::search_library(vault, query);
            if (!hits) return unexpected(std::move(hits).error());
            return list_items(*hits);
        });
}

Result<model::GuideDocument, std::string> create_guide(AppState& state, std::string title, model::GuideMode mode,
                                                       std::string language) {
    std::optional<std::string> uuid = util::random_uuid_v4();
    if (!uuid) return unexpected(std::string(messages::kRandomUnavailable));
    const std::string now = platform::format_rfc3339_utc(state.platform.clock.now());
    model::GuideDocument guide = new_guide(std::string(kGuideIdPrefix) + *uuid, std::move(title), mode,
                                           std::move(language), now, state.platform.screen);

    auto vault = state.vault_handle->lock();
    // The presence test must come first, since `(*vault)` may only be read when a vault is there.
    // A failed store fails the command, and the new guide is not returned.
    if (vault->has_value() && (*vault)->has_master_key()) {
        auto stored = with_vault_message(storage::store_guide(**vault, guide, state.platform.clock));
        if (!stored) return unexpected(std::move(stored).error());
    }
    return guide;
}

Result<model::TextMapResult, std::string> save_guide(AppState& state, model::GuideDocument guide) {
    // Tested before the stamp and the lock, so a guide over the limit does not reach the vault.
    if (auto allowed = model::check_annotation_limit(guide); !allowed) return unexpected(std::move(allowed).error());
    guide.metadata.updated_at = platform::format_rfc3339_utc(state.platform.clock.now());
    auto stored = with_open_vault(state, messages::kVaultUnavailable, [&](const storage::OpenVault& vault) {
        // The editor may save a document from its edit history that was taken before a mask.
        follow_masks_since(vault, guide);
        return storage::store_guide(vault, guide, state.platform.clock);
    });
    if (!stored) return unexpected(std::move(stored).error());
    // The text comes from the guide that was stored, and only after the store, as the move gives
    // the field away.
    return model::TextMapResult{{"updatedAt", std::move(guide.metadata.updated_at)}};
}

Result<model::GuideDocument, std::string> get_guide(AppState& state, std::string guide_id) {
    return load_guide_with_lock(state, messages::kVaultUnavailable, guide_id);
}

Result<void, std::string> delete_guide(AppState& state, std::string guide_id) {
    return with_open_vault(state, messages::kVaultUnavailable,
                           [&](const storage::OpenVault& vault) { return storage::remove_guide(vault, guide_id); });
}

Result<std::vector<model::RevisionSummary>, std::string> list_guide_revisions(AppState& state, std::string guide_id) {
    return with_open_vault(state, messages::kVaultUnavailable, [&](const storage::OpenVault& vault) {
        return storage::collect_guide_revisions(vault, guide_id);
    });
}

Result<model::GuideDocument, std::string> restore_guide_revision(AppState& state, std::string guide_id,
                                                                 std::string revision_id) {
    return with_open_vault(state, messages::kVaultUnavailable, [&](const storage::OpenVault& vault) {
        return storage::restore_guide_from_revision(vault, guide_id, revision_id, state.platform.clock);
    });
}

Result<std::string, std::string> get_capture_image_data_url(AppState& state, std::string image_file) {
    // Success and failure are both strings here; only the `Result` tells a data URL from an error
    // text.
    return with_open_vault(state, messages::kVaultUnavailable, [&](const storage::OpenVault& vault) {
        return storage::load_capture_data_url(vault, image_file);
    });
}

}  // namespace zv::commands
