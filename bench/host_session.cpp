/*
 * Runs the host as a child process and talks to it over two pipes, one JSON object per line each
 * way. A call sends a command and reads lines until one is an answer; the export helpers put
 * timing around such a call. Finishing closes the pipes, waits for the child and keeps its peak
 * memory, after which the session takes no more commands.
 */
#include "host_session.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "run_program.hpp"

namespace zv::bench {
namespace {

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "benchmark host session: " << what << std::endl;
    std::exit(1);
}

// The peak resident memory of the live process `pid` in KiB (VmHWM), or 0 where it cannot be read.
// Unlike the peak that wait4 reports, it leaves out the pages the child held as a copy of this
// process before it started the host.
long peak_resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The label has six characters; stol skips the blanks after it and stops at the unit, so
        // "VmHWM: 51200 kB" gives 51200.
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return 0;
}

}  // namespace

HostSession::HostSession(const std::filesystem::path& bin, const std::vector<std::string>& environment) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) fail("no pipes");
    const std::string program = (bin / "zentrovale-ipc-host").string();
    pid_ = ::fork();
    if (pid_ < 0) fail("no child");
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        // The child must not keep in[1]: holding the write end of its own input, it would never
        // see that input end.
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        // Runs after the fork, so the entries change the child's environment and not the
        // benchmark's.
        put_environment(environment);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_host_ = ::fdopen(in[1], "w");
    from_host_ = ::fdopen(out[0], "r");
}

HostSession::~HostSession() { finish(); }

nlohmann::json HostSession::call(std::string_view command, const nlohmann::json& args) {
    auto answered = answer(command, args);
    if (answered.contains("err")) fail(std::string(command) + ": " + answered["err"].get<std::string>());
    return answered["ok"];
}

nlohmann::json HostSession::answer(std::string_view command, const nlohmann::json& args) {
    send(command, args);
    return receive(command);
}

void HostSession::send(std::string_view command, const nlohmann::json& args) {
    // dump() without an indent writes no line breaks and escapes those inside strings, so a
    // command stays on one line. The flush is needed because the stream is buffered and the host
    // would otherwise wait for it.
    const std::string line = nlohmann::json{{"cmd", command}, {"args", args}}.dump() + "\n";
    if (std::fputs(line.c_str(), to_host_) < 0 || std::fflush(to_host_) != 0) fail("the host is gone");
}

nlohmann::json HostSession::receive(std::string_view command) {
    char* text = nullptr;
    std::size_t capacity = 0;
    for (;;) {
        // getline allocates the buffer and enlarges it as needed, so one buffer serves all skipped
        // events and is freed once, after parsing has copied its contents.
        if (::getline(&text, &capacity, from_host_) < 0) fail("the host ended during " + std::string(command));
        auto reply = nlohmann::json::parse(text);
        if (reply.contains("event")) continue;  // pushed, not an answer
        std::free(text);
        return reply;
    }
}

// Valid only before finish(), which resets the process id.
double HostSession::cpu_ms() const { return process_cpu_ms(pid_); }

long HostSession::finish() {
    // Lets the destructor follow an explicit finish() without closing the streams twice; the kept
    // figure is returned again.
    if (pid_ < 0) return peak_kib_;
    // Read while the child still runs, since an ended process no longer reports this value.
    const long peak = peak_resident_kib(pid_);
    // The end of its input is the only signal the host gets to stop, and the wait below lasts
    // until it does.
    std::fclose(to_host_);
    std::fclose(from_host_);
    int status = 0;
    rusage usage{};
    ::wait4(pid_, &status, 0, &usage);
    pid_ = -1;
    // Falls back to the figure from wait4, also in KiB on Linux, when the status could not be
    // read.
    peak_kib_ = peak > 0 ? peak : usage.ru_maxrss;
    return peak_kib_;
}

ExportAttempt attempt_export_through_host(HostSession& host, const std::string& guide_id, const std::string& format,
                                          const std::filesystem::path& output, const nlohmann::json& options) {
    nlohmann::json all_options = {{"includeCheckboxes", false}};
    // The caller's entries win over the default: {"encryptZvale": false} is added beside it, while
    // an includeCheckboxes of true replaces it.
    all_options.update(options);
    // Fetched before either reading starts, so the token's cost stays out of the export's figures.
    const auto token = host.call("issue_privacy_check_token", {{"guideId", guide_id}, {"acknowledgeWarnings", true}});
    const double cpu_before = host.cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    const auto reply = host.answer("export_guide", {{"guideId", guide_id},
                                                    {"format", format},
                                                    {"outputPath", output.string()},
                                                    {"options", all_options},
                                                    {"privacyCheckToken", token["token"]}});
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    // CPU time is a difference of two totals: 500 ms before and 840 ms after give 340. Both are
    // read outside the wall-clock interval, so reading them does not lengthen it. The size stays 0
    // if the export fails.
    ExportAttempt attempt{{wall.count(), host.cpu_ms() - cpu_before, 0}, {}};
    if (reply.contains("err")) {
        attempt.error = reply["err"].get<std::string>();
    } else {
        attempt.timed.bytes = reply["ok"]["fileSizeBytes"].get<std::uint64_t>();
    }
    return attempt;
}

TimedExport export_through_host(HostSession& host, const std::string& guide_id, const std::string& format,
                                const std::filesystem::path& output, const nlohmann::json& options) {
    auto attempt = attempt_export_through_host(host, guide_id, format, output, options);
    // An empty message is what marks success here.
    if (!attempt.error.empty()) fail("export_guide: " + attempt.error);
    return attempt.timed;
}

}  // namespace zv::bench
