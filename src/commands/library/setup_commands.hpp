#pragma once
// The vault's key set-up: the first run makes the keys and shows the recovery key once; a vault
// whose key this user cannot unprotect is unlocked with that recovery key.

#include <string>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::commands {

// {"recoveryKey": text}. Refused when key files exist already: new keys would leave every stored
// file unreadable.
Result<model::TextMapResult, std::string> complete_initial_setup(AppState& state);

// {"unlocked": false} when the vault has no recovery file.
Result<model::FlagMapResult, std::string> unlock_with_recovery_key(AppState& state, util::WipingBuffer recovery_key);

}  // namespace zv::commands
