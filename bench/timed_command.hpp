#pragma once
// A command of the running application timed as the user waits for it: from sending it to its
// answer, with the CPU time the host used meanwhile.

#include <chrono>
#include <string_view>

#include "host_session.hpp"
#include "side_by_side.hpp"

namespace zv::bench {

inline Run timed_call(HostSession& host, std::string_view command, const nlohmann::json& args,
                      nlohmann::json* answer = nullptr) {
    const double cpu_before = host.cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    auto result = host.call(command, args);
    const double wall = ms_between(start, std::chrono::steady_clock::now());
    const Run run{wall, host.cpu_ms() - cpu_before};
    if (answer) *answer = std::move(result);
    return run;
}

inline Run run_of(const TimedExport& timed) { return {timed.wall_ms, timed.cpu_ms}; }

}  // namespace zv::bench
