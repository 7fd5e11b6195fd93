#pragma once
// A shell for tests: the test delivers calls one by one and reads the answers in the order they
// arrived. Asynchronous tasks wait until the test runs them; blocking work runs on real threads.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "platform/shell.hpp"

namespace zv::platform {

// Readable answers in test failures.
inline void PrintTo(const Answer& answer, std::ostream* out) { *out << (answer.ok ? "ok: " : "err: ") << answer.text; }

}  // namespace zv::platform

namespace zv::test {

class FakeWindow final : public platform::Window {
public:
    explicit FakeWindow(std::string label) : label_(std::move(label)) {}
    std::string label() const override { return label_; }
    void hide() override { ++hides; }
    void show() override { ++shows; }
    void set_focus() override { ++focuses; }

    int hides = 0;
    int shows = 0;
    int focuses = 0;

private:
    std::string label_;
};

class FakeApp final : public platform::AppHandle {
public:
    explicit FakeApp(const platform::ManagedState& states) : AppHandle(states) {}
    ~FakeApp() override;

    void emit(std::string_view event, std::string payload_json) override;
    std::shared_ptr<platform::Window> window(std::string_view label) override;
    void spawn(std::function<void()> task) override;
    bool spawn_blocking(std::function<void()> work) override;

    // Waits until at least `count` events were emitted, for a minute at most; the number emitted.
    std::size_t wait_for_events(std::size_t count);

    // Runs the spawned tasks, in order, until none is waiting.
    void run_tasks();
    std::size_t waiting_tasks() const;

    std::vector<std::pair<std::string, std::string>> events;  // (name, payload JSON)
    std::vector<std::shared_ptr<FakeWindow>> windows;
    bool refuse_blocking = false;  // spawn_blocking reports that no thread could be started

private:
    mutable std::mutex mutex_;
    std::condition_variable emitted_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::thread> blocking_;
};

class FakeShell final : public platform::Shell {
public:
    struct Answered {
        std::size_t call;  // index of the call, counted from 0
        platform::Answer answer;
    };

    FakeShell();

    // Delivers one call; returns its index.
    std::size_t call(std::string command, json::Value arguments = json::Object{});
    std::size_t call_with_bytes(std::string command, platform::RawPayload bytes);
    // The answer of a call; none while it is unanswered.
    std::optional<platform::Answer> answer_to(std::size_t call) const;
    std::vector<Answered> answers() const;

    Result<void, std::string> run(platform::AppContext context) override;

    std::shared_ptr<FakeApp> app;
    std::optional<platform::AppContext> ran_with;
    std::optional<std::string> run_failure;  // run() fails with this description

private:
    std::size_t deliver_call(std::string command, platform::InvokeBody body);

    mutable std::mutex mutex_;
    std::vector<Answered> answers_;
    std::size_t calls_ = 0;
};

}  // namespace zv::test
