#include "commands/recording/recovery_commands.hpp"

#include "commands/library_texts.hpp"
#include "commands/vault_access.hpp"
#include "storage/guides.hpp"
#include "storage/recovery_session.hpp"

namespace zv::commands {

model::RecoveryCheckResult check_pending_recovery_session(AppState& state) {
    auto vault = state.vault_handle->lock();
    if (!vault->has_value() || !storage::has_recovery_session(**vault)) return {};
    auto copy = storage::load_recovery_session(**vault);
    if (!copy) return {};
    return model::RecoveryCheckResult{true, copy->guide_id, copy->items.size(), copy->metadata.updated_at};
}

Result<model::GuideDocument, std::string> restore_recovery_session(AppState& state) {
    return with_open_vault(state, messages::kVaultUnavailable,
                           [&](const storage::OpenVault& vault) -> Result<model::GuideDocument, storage::VaultError> {
                               auto guide = storage::load_recovery_session(vault);
                               if (!guide) return guide;
                               if (auto stored = storage::store_guide(vault, *guide, state.platform.clock); !stored) {
                                   return unexpected(std::move(stored).error());
                               }
                               if (auto removed = storage::remove_recovery_session(vault); !removed) {
                                   return unexpected(std::move(removed).error());
                               }
                               return guide;
                           });
}

Result<void, std::string> discard_recovery_session(AppState& state) {
    return with_open_vault(state, messages::kVaultUnavailable,
                           [](const storage::OpenVault& vault) { return storage::remove_recovery_session(vault); });
}

}  // namespace zv::commands
