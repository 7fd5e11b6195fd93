#pragma once
// Recent error and warning events for a problem report, unless the administrator forbids it.

#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Reads the policy anew on every call; a log that cannot be read gives fewer rows, never an error.
Result<std::vector<model::EventLogEntry>, std::string> collect_event_logs_if_allowed(const PlatformServices& platform);

}  // namespace zv::commands
