/*
 * Both commands run a storage call on the open vault through with_open_vault, and reshape its
 * outcome into the small map the front end receives. A vault that is not open and a failing
 * storage call both come back as error text.
 */
#include "commands/library/setup_commands.hpp"

#include "commands/library_texts.hpp"
#include "commands/vault_access.hpp"
#include "storage/vault_keys.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::commands {

Result<model::TextMapResult, std::string> complete_initial_setup(AppState& state) {
    auto key = with_open_vault(state, messages::kVaultNotOpened, [&](storage::OpenVault& vault) {
        return storage::initialize_vault_keys(vault, state.platform.data_protection);
    });
    if (!key) return unexpected(std::move(key).error());
    // The key text is moved out of the result, so `key` must not be read after this.
    return model::TextMapResult{{"recoveryKey", std::move(*key)}};
}

Result<model::FlagMapResult, std::string> unlock_with_recovery_key(AppState& state, util::WipingBuffer recovery_key) {
    auto unlocked = with_open_vault(state, messages::kVaultNotOpened, [&](storage::OpenVault& vault) {
        return storage::unlock_vault_with_recovery_key(vault, state.platform.data_protection, recovery_key.text());
    });
    if (!unlocked) return unexpected(std::move(unlocked).error());
    // A false here is a successful answer; only the branch above reports an error.
    return model::FlagMapResult{{"unlocked", *unlocked}};
}

}  // namespace zv::commands
