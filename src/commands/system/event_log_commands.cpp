/*
 * Checks the policy before any collecting starts, so a forbidden request runs no log tool and
 * returns a message the caller can show as it is.
 */
#include "commands/system/event_log_commands.hpp"

#include "commands/library_texts.hpp"
#include "diagnostics/event_logs.hpp"
#include "policy/enforced_policy.hpp"

namespace zv::commands {

Result<std::vector<model::EventLogEntry>, std::string> collect_event_logs_if_allowed(const PlatformServices& platform) {
    if (policy::lookup_enforced_policy(platform.registry).disableEventLogCollection) {
        return unexpected(std::string(messages::kEventLogsForbidden));
    }
    return diagnostics::collect_event_logs(platform.processes);
}

}  // namespace zv::commands
