#pragma once
// The two small bodies of the command interface: the runtime mode and the policy in force.

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "policy/enforced_policy.hpp"

namespace zv::commands {

// Both values are fixed at start, so no lock is taken.
model::RuntimeModeInfo get_runtime_mode_info(const AppState& state);

// Read from the registry again on every call, so that a changed policy applies without a restart.
policy::EnforcedPolicy get_enforced_policy(const PlatformServices& platform);

}  // namespace zv::commands
