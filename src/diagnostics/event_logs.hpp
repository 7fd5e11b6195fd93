#pragma once
// Recent critical, error and warning events of the Application and System logs, read through the
// wevtutil tool and picked out of its XML with plain text searches.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/command_results.hpp"
#include "platform/process.hpp"

namespace zv::diagnostics {

inline constexpr std::string_view kEventLogTool = "wevtutil";
inline constexpr int kEventsPerChannel = 20;

// The rows of "Application" followed by those of "System". Never fails: a log that cannot be read
// contributes no rows.
std::vector<model::EventLogEntry> collect_event_logs(platform::ProcessRunner& runner);

// The newest events of levels 1 to 3 of one log, newest first.
std::vector<model::EventLogEntry> query_event_channel(platform::ProcessRunner& runner, std::string_view channel);

// The trimmed text inside the first element whose name begins with `name`; none when absent.
std::optional<std::string> read_event_element(std::string_view event, std::string_view name);

}  // namespace zv::diagnostics
