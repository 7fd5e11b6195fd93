#pragma once
// The pattern of every body that works on the vault: take the vault lock for the whole vault work,
// answer a fixed text when no vault could be opened at start, and turn a vault error into its
// display text with nothing added.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "commands/app_state.hpp"
#include "model/guide.hpp"
#include "storage/guides.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::commands {

template <typename T>
Result<T, std::string> with_vault_message(Result<T, storage::VaultError> outcome) {
    if (!outcome) return unexpected(std::string(storage::message(outcome.error())));
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(outcome).value();
    }
}

// work(OpenVault&) -> Result<T, VaultError>, run under the vault lock.
template <typename Work>
auto with_open_vault(AppState& state, std::string_view absent_text, Work&& work)
    -> Result<typename std::invoke_result_t<Work, storage::OpenVault&>::value_type, std::string> {
    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return unexpected(std::string(absent_text));
    return with_vault_message(std::forward<Work>(work)(**vault));
}

// A stored guide, loaded under the vault lock.
inline Result<model::GuideDocument, std::string> load_guide_with_lock(AppState& state, std::string_view absent_text,
                                                                      const std::string& guide_id) {
    return with_open_vault(state, absent_text,
                           [&](const storage::OpenVault& vault) { return storage::load_guide(vault, guide_id); });
}

}  // namespace zv::commands
