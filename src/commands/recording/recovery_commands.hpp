#pragma once
// The recovery copy of an interrupted recording: looking for it, bringing it back into the library
// and discarding it. Each body holds the vault lock for its whole run.

#include <string>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Never fails: anything that keeps the copy from being read answers "not found".
model::RecoveryCheckResult check_pending_recovery_session(AppState& state);

// Stores the copy exactly as saved, then removes it (a failed removal leaves the guide stored).
Result<model::GuideDocument, std::string> restore_recovery_session(AppState& state);

// A missing copy is no error.
Result<void, std::string> discard_recovery_session(AppState& state);

}  // namespace zv::commands
