#pragma once
// Running a peer program, or a program of the application, to its end from a benchmark, with its
// peak resident memory and CPU time.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zv::bench {

struct ProgramRun {
    bool ok = false;     // exited with status 0
    long peak_kib = 0;  // its peak resident set
    double cpu_ms = 0;  // user and system time of it and the children it waited for
};

// User and system time in a resource usage.
inline double cpu_ms_of(const rusage& usage) {
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time a running process has used so far: all its threads, ended ones too, to the nanosecond
// (/proc counts 10 ms ticks, too coarse for a command of some tens of milliseconds); 0 when the
// process is gone.
inline double process_cpu_ms(pid_t pid) {
    clockid_t clock{};
    timespec used{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return 0;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Sets NAME=value entries in the environment of this process (a child about to start a program).
inline void put_environment(const std::vector<std::string>& environment) {
    for (const std::string& entry : environment) {
        const auto equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

enum class Output { Shown, Hidden };

// This process's environment with NAME=value entries set on top.
inline std::vector<std::string> environment_with(const std::vector<std::string>& entries) {
    std::vector<std::string> merged;
    for (char** own = environ; *own != nullptr; ++own) {
        const std::string_view entry(*own);
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        const auto replaced = [&](const std::string& e) { return std::string_view(e).starts_with(name); };
        if (std::none_of(entries.begin(), entries.end(), replaced)) merged.emplace_back(entry);
    }
    merged.insert(merged.end(), entries.begin(), entries.end());
    return merged;
}

// `environment`: NAME=value entries the program gets on top of this process's own. Started with
// posix_spawn, which does not copy this process: after a fork every page this process writes
// faults once more (copy on write), which work timed here after a peer would pay.
inline ProgramRun run_program(std::vector<std::string> args, const std::vector<std::string>& environment = {},
                              Output output = Output::Shown) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment_with(environment);
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Hidden) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t child = -1;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss, cpu_ms_of(usage)};
}

}  // namespace zv::bench
