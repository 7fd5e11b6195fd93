#pragma once
// The application's headless host program (zentrovale-ipc-host) of one build, run as a child whose
// standard input and output are pipes: each command goes in as one line and its answer comes back
// as one line. Benchmarks drive this build's host and an earlier build's alike, since the command
// interface is the same.

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv::bench {

class HostSession {
public:
    // Starts `bin`/zentrovale-ipc-host with the given NAME=value entries added to its environment.
    HostSession(const std::filesystem::path& bin, const std::vector<std::string>& environment);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // The value the command answers; a failed command ends the benchmark with its message.
    nlohmann::json call(std::string_view command, const nlohmann::json& args);
    // The command's whole answer, {"ok": value} or {"err": message}, for a command that may fail.
    nlohmann::json answer(std::string_view command, const nlohmann::json& args);
    // The same in two halves, for commands sent while an earlier one is still running: `send` does not
    // wait, and `receive` reads the next answer (answers come in the order the commands were sent).
    void send(std::string_view command, const nlohmann::json& args);
    nlohmann::json receive(std::string_view command);
    // CPU time (user and system, all threads) the host has used so far, in milliseconds.
    double cpu_ms() const;
    // The host's process id, while it runs.
    pid_t pid() const { return pid_; }
    // Ends the host and returns its peak resident memory in KiB.
    long finish();

private:
    pid_t pid_ = -1;
    std::FILE* to_host_ = nullptr;
    std::FILE* from_host_ = nullptr;
    long peak_kib_ = 0;
};

// A privacy-check token for the guide, then the export; the export's wall time, the host's CPU time
// during it, and the size of what it wrote.
struct TimedExport {
    double wall_ms = 0;
    double cpu_ms = 0;
    std::uint64_t bytes = 0;
};
// `options`: export options beyond the defaults, e.g. {"encryptZvale": false}.
TimedExport export_through_host(HostSession& host, const std::string& guide_id, const std::string& format,
                                const std::filesystem::path& output,
                                const nlohmann::json& options = nlohmann::json::object());
// The same for an export that may fail: its message in `error`, and no size.
struct ExportAttempt {
    TimedExport timed;
    std::string error;
};
ExportAttempt attempt_export_through_host(HostSession& host, const std::string& guide_id, const std::string& format,
                                          const std::filesystem::path& output,
                                          const nlohmann::json& options = nlohmann::json::object());

}  // namespace zv::bench
