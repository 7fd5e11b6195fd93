/*
 * Stands in for the application shell. Each call gets an index and a responder that stores the
 * answer under a lock, so answers can come from other threads and in another order than the calls.
 * On the application side, spawned tasks queue until run_tasks, while each piece of blocking work
 * starts at once on its own thread.
 */
#include "support/fake_shell.hpp"

#include <algorithm>

#include "support/hang_guard.hpp"

namespace zv::test {

FakeApp::~FakeApp() {
    // Destroying a thread that is still joinable ends the program. Joining here also lets the work
    // finish while the other members still exist, so work that never returns blocks destruction.
    for (auto& thread : blocking_) thread.join();
}

void FakeApp::emit(std::string_view event, std::string payload_json) {
    std::lock_guard lock(mutex_);
    events.emplace_back(std::string(event), std::move(payload_json));
    emitted_.notify_all();
}

std::size_t FakeApp::wait_for_events(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The wait is bounded, so the count returned can be below the one asked for; callers have to
    // compare it.
    emitted_.wait_for(lock, kHangGuard, [&] { return events.size() >= count; });
    return events.size();
}

std::shared_ptr<platform::Window> FakeApp::window(std::string_view label) {
    const auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w->label() == label; });
    return it == windows.end() ? nullptr : *it;
}

void FakeApp::spawn(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

bool FakeApp::spawn_blocking(std::function<void()> work) {
    if (refuse_blocking) return false;
    std::lock_guard lock(mutex_);
    blocking_.emplace_back(std::move(work));
    return true;
}

void FakeApp::run_tasks() {
    while (true) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.erase(tasks_.begin());
        }
        // Runs without the lock, because a task may call spawn or emit, which take the same
        // non-recursive mutex. Tasks it spawns are picked up by a later round of this loop.
        task();
    }
}

std::size_t FakeApp::waiting_tasks() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

FakeShell::FakeShell() : app(std::make_shared<FakeApp>(states_)) {
    app->windows.push_back(std::make_shared<FakeWindow>("main"));
}

std::size_t FakeShell::call(std::string command, json::Value arguments) {
    return deliver_call(std::move(command), std::move(arguments));
}

std::size_t FakeShell::call_with_bytes(std::string command, platform::RawPayload bytes) {
    return deliver_call(std::move(command), std::move(bytes));
}

std::size_t FakeShell::deliver_call(std::string command, platform::InvokeBody body) {
    const std::size_t index = calls_++;
    // The responder captures the shell itself, so the shell must still exist when a late answer
    // arrives.
    platform::Responder responder([this, index](platform::Answer answer) {
        std::lock_guard lock(mutex_);
        answers_.push_back({index, std::move(answer)});
    });
    deliver(platform::Invoke{std::move(command), std::move(body), app, std::move(responder)});
    return index;
}

std::optional<platform::Answer> FakeShell::answer_to(std::size_t call) const {
    std::lock_guard lock(mutex_);
    // Should a call be answered twice, the earliest answer is returned; answers() shows both.
    for (const auto& a : answers_) {
        if (a.call == call) return a.answer;
    }
    return std::nullopt;
}

std::vector<FakeShell::Answered> FakeShell::answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
}

Result<void, std::string> FakeShell::run(platform::AppContext context) {
    // Stored before the failure check, so a test can inspect the context of a failed run too.
    ran_with = std::move(context);
    if (run_failure) return unexpected(*run_failure);
    return {};
}

}  // namespace zv::test
