#pragma once
// A command of the running application timed as the user waits for it: from sending it to its
// answer, with the CPU time the host used meanwhile.

#include <chrono>
#include <string_view>

#include "host_session.hpp"
#include "side_by_side.hpp"

namespace zv::bench {

// `send`, which sends the host a command and reads its answer, timed.
template <typename Send>
Run timed_on_host(HostSession& host, Send&& send) {
    const double cpu_before = host.cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    send();
    const double wall = ms_between(start, std::chrono::steady_clock::now());
    return {wall, host.cpu_ms() - cpu_before};
}

inline Run timed_call(HostSession& host, std::string_view command, const nlohmann::json& args,
                      nlohmann::json* answer = nullptr) {
    nlohmann::json result;
    const Run run = timed_on_host(host, [&] { result = host.call(command, args); });
    if (answer) *answer = std::move(result);
    return run;
}

// The same for a command that may fail: `answer` is its whole answer, {"ok": ...} or {"err": ...}.
inline Run timed_answer(HostSession& host, std::string_view command, const nlohmann::json& args,
                        nlohmann::json& answer) {
    return timed_on_host(host, [&] { answer = host.answer(command, args); });
}

inline Run run_of(const TimedExport& timed) { return {timed.wall_ms, timed.cpu_ms}; }

}  // namespace zv::bench
