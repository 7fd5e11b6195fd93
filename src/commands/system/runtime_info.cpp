/*
 * Answers from start-up state and from a fresh policy lookup, keeping nothing of its own between
 * calls.
 */
#include "commands/system/runtime_info.hpp"

namespace zv::commands {

model::RuntimeModeInfo get_runtime_mode_info(const AppState& state) {
    return model::RuntimeModeInfo{state.is_portable, state.vault_path};
}

policy::EnforcedPolicy get_enforced_policy(const PlatformServices& platform) {
    return policy::lookup_enforced_policy(platform.registry);
}

}  // namespace zv::commands
