#pragma once
// The headless host as a live child process: calls written one at a time, each answer read back as
// it comes, and the event lines seen on the way kept in order. Every wait ends with a failure
// after a minute, so a host that hangs fails the test instead of stalling it.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/text_in.hpp"
#include "json/value.hpp"

namespace zv::app::test {

class HostSession {
public:
    // Runs the host with the test's environment and `overrides` on top.
    explicit HostSession(const std::map<std::string, std::string>& overrides) {
        std::map<std::string, std::string> variables;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [name, value] : overrides) variables[name] = value;
        std::vector<std::string> env_text;
        for (const auto& [name, value] : variables) env_text.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);

        int to_host[2];
        int from_host[2];
        if (pipe(to_host) != 0 || pipe(from_host) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_host[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_host[1], 1);
        posix_spawn_file_actions_addclose(&actions, to_host[1]);
        posix_spawn_file_actions_addclose(&actions, from_host[0]);
        std::string program = (std::filesystem::path(ZV_BIN_DIR) / "zentrovale-ipc-host").string();
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(to_host[0]);
        close(from_host[1]);
        in_ = to_host[1];
        out_ = from_host[0];
    }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
    ~HostSession() {
        if (in_ >= 0) close(in_);  // the host ends at the end of its input
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        if (out_ >= 0) close(out_);
    }

    bool running() const { return pid_ > 0; }

    // Ends the host at once, as a crash would.
    void kill_now() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Sends one call and returns its answer line parsed: {"ok": ...} or {"err": ...}; null when
    // none came.
    json::Value call(const std::string& command, const std::string& arguments = "{}") {
        const std::string line = R"({"cmd":")" + command + R"(","args":)" + arguments + "}\n";
        if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        while (auto next = read_line()) {
            if (!is_event(*next)) return *next;
        }
        return {};
    }

    // Reads until the events seen number `count`; false when the host stops first or goes quiet.
    bool wait_for_events(std::size_t count) {
        while (events.size() < count) {
            if (!read_line()) return false;
        }
        return true;
    }

    std::vector<json::Value> events;  // the payloads of the event lines, in order

private:
    static bool is_event(const json::Value& line) {
        return line.is<json::Object>() && line.as<json::Object>().contains("event");
    }

    // The next line, parsed; an event line is also kept in `events`.
    std::optional<json::Value> read_line() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (true) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                auto parsed = json::parse_value(std::string_view(buffer_).substr(0, end));
                buffer_.erase(0, end + 1);
                if (!parsed) return json::Value{};
                if (is_event(*parsed)) events.push_back(parsed->as<json::Object>().find("payload")->second);
                return std::move(parsed).value();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[65536];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace zv::app::test
