#pragma once
// The headless host as a live child process: calls written one at a time, each answer read back as
// it comes, and the event lines seen on the way kept in order. A wait for the host's next line ends
// early when the host ends, and with a failure after the hang guard, so a host that hangs fails the
// test instead of stalling it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "json/text_in.hpp"
#include "json/value.hpp"
#include "model/guide.hpp"
#include "model/read_guide.hpp"
#include "support/hang_guard.hpp"

namespace zv::app::test {

// The variables that keep a host's vault, registry hives and user key inside `dir`.
inline std::map<std::string, std::string> host_variables(const std::filesystem::path& dir) {
    return {
        {"LOCALAPPDATA", (dir / "local").string()},
        {"ZENTROVALE_HKLM_FILE", (dir / "hklm.json").string()},
        {"ZENTROVALE_HKCU_FILE", (dir / "hkcu.json").string()},
        {"ZENTROVALE_USER_KEY_FILE", (dir / "user.key").string()},
        {"HOME", dir.string()},
        // The accessibility bus of a loaded test machine may take far longer than a desktop's.
        {"ZENTROVALE_CONTROL_LOOKUP_MS",
         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(zv::test::kHangGuard).count())},
    };
}

class HostSession {
public:
    // Runs the host of the build whose programs lie in `bin` with the test's environment and
    // `overrides` on top.
    explicit HostSession(const std::map<std::string, std::string>& overrides,
                         const std::filesystem::path& bin = ZV_BIN_DIR) {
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
        // The ends kept here are not handed to any other child: a host whose input is held open
        // by another never ends.
        if (pipe2(to_host, O_CLOEXEC) != 0 || pipe2(from_host, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_host[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_host[1], 1);
        posix_spawn_file_actions_addclose(&actions, to_host[1]);
        posix_spawn_file_actions_addclose(&actions, from_host[0]);
        std::string program = (bin / "zentrovale-ipc-host").string();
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
    pid_t pid() const { return pid_; }

    // Ends the host's input and waits for it to end; its wait status.
    int finish() {
        if (in_ >= 0) close(std::exchange(in_, -1));
        int status = -1;
        if (pid_ > 0) waitpid(std::exchange(pid_, -1), &status, 0);
        return status;
    }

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
        if (!send(command, arguments)) return {};
        return answer();
    }

    // Sends one call without waiting; its answer comes in call order, a task's when it ends.
    bool send(const std::string& command, const std::string& arguments = "{}") {
        const std::string line = R"({"cmd":")" + command + R"(","args":)" + arguments + "}\n";
        return write(in_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }

    // The next answer line; null when none came.
    json::Value answer() {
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
        const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
        while (true) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                auto parsed = json::parse_value(std::string_view(buffer_).substr(0, end));
                buffer_.erase(0, end + 1);
                if (!parsed) return json::Value{};
                if (is_event(*parsed)) events.push_back(parsed->as<json::Object>().find("payload")->second);
                return std::move(parsed).value();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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

inline const json::Value& at(const json::Value& object, std::string_view key) {
    static const json::Value missing;
    if (!object.is<json::Object>()) return missing;
    const auto it = object.as<json::Object>().find(key);
    return it == object.as<json::Object>().end() ? missing : it->second;
}

inline std::string text_at(const json::Value& object, std::string_view key) {
    const json::Value& v = at(object, key);
    return v.is<std::string>() ? v.as<std::string>() : std::string();
}

// XTest input through xdotool; each returns once the display has taken the input. The move and the
// click go through one connection, so the display takes them in order; waiting for the move itself
// (--sync) would stall when the pointer already stands at the point.
inline bool click_at(std::pair<std::int32_t, std::int32_t> point) {
    const std::string command =
        "xdotool mousemove " + std::to_string(point.first) + " " + std::to_string(point.second) + " click 1";
    return std::system(command.c_str()) == 0;
}
inline bool press(const std::string& keys) { return std::system(("xdotool key " + keys).c_str()) == 0; }

// Sets the vault up and creates a guide; the guide's id ("" when either failed).
inline std::string set_up_vault_and_guide(HostSession& host) {
    if (!at(host.call("complete_initial_setup"), "ok").is<json::Object>()) return {};
    return text_at(at(host.call("create_guide", R"({"title":"記録","mode":"how_to","language":"ja-JP"})"), "ok"),
                   "guideId");
}

inline json::Value start_recording(HostSession& host, const std::string& guide_id) {
    return host.call("start_recording", R"({"guideId":")" + guide_id +
                                            R"(","scope":{"kind":"full_screen","displayId":"display-1"},)"
                                            R"("mode":"how_to"})");
}

inline std::optional<model::GuideDocument> guide_of(HostSession& host, const std::string& guide_id) {
    const json::Value answer = host.call("get_guide", R"({"guideId":")" + guide_id + "\"}");
    auto guide = model::read_guide_document_from_value(at(answer, "ok"));
    if (!guide) return std::nullopt;
    return std::move(guide).value();
}

inline std::vector<model::StepItem> steps_of(const model::GuideDocument& guide) {
    std::vector<model::StepItem> steps;
    for (const auto& item : guide.items) {
        if (const auto* step = std::get_if<model::StepItem>(&item.value)) steps.push_back(*step);
    }
    return steps;
}

// The rectangle of the step's annotation; none unless it has exactly one.
inline std::optional<model::RectShape> only_annotation(const model::StepItem& step) {
    const auto& annotations = step.captures.at(0).annotations;
    if (annotations.size() != 1) return std::nullopt;
    return std::get<model::RectShape>(annotations[0].geometry.shape);
}

// Clicks at `point`, `pause` apart, are recorded into a scratch guide until one gives a step that
// `done` accepts. False when none does within the hang guard.
template <typename Done>
bool wait_until_a_step(HostSession& host, std::pair<std::int32_t, std::int32_t> point, Done done,
                       std::chrono::milliseconds pause = {}) {
    const std::string scratch = text_at(
        at(host.call("create_guide", R"({"title":"準備","mode":"how_to","language":"ja-JP"})"), "ok"), "guideId");
    if (!at(start_recording(host, scratch), "ok").is<json::Object>()) return false;
    const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
    bool accepted = false;
    for (std::size_t attempt = 1; !accepted && std::chrono::steady_clock::now() < deadline; ++attempt) {
        std::this_thread::sleep_for(pause);
        if (!click_at(point) || !host.wait_for_events(attempt)) break;
        const auto guide = guide_of(host, scratch);
        const auto steps = guide ? steps_of(*guide) : std::vector<model::StepItem>{};
        accepted = !steps.empty() && done(steps.back());
    }
    host.call("stop_recording");
    host.events.clear();
    return accepted;
}

// A window's accessible tree reaches the bus a little after the window is drawn: clicks on the
// control at `point` until one carries its name.
inline bool wait_until_control_is_named(HostSession& host, std::pair<std::int32_t, std::int32_t> point,
                                        const std::string& name) {
    return wait_until_a_step(
        host, point, [&](const model::StepItem& step) { return step.target && step.target->control_name == name; });
}

// The host loads its text recogniser in the background and names clicks without it until then:
// clicks on the labelled control at `point`, a few a second, until one's sentence quotes the label
// read from the picture.
inline bool wait_until_labels_are_read(HostSession& host, std::pair<std::int32_t, std::int32_t> point) {
    constexpr auto kBetweenClicks = std::chrono::milliseconds(300);
    return wait_until_a_step(
        host, point,
        [](const model::StepItem& step) {
            return !step.text.empty() && step.text.begin()->second.instruction.starts_with("「");
        },
        kBetweenClicks);
}

}  // namespace zv::app::test
