/*
 * Passes the input a test feeds to the hook procedures, on whichever thread runs the message loop.
 * The source keeps just a weak reference to the hooks it installed, so the caller owns them.
 * Feeding, looping, quitting and waiting for delivery share one mutex and one condition variable.
 */
#include "support/fake_input_hooks.hpp"

#include <utility>

namespace zv::test {

class FakeInputSource::Hooks final : public platform::InputHooks {
public:
    explicit Hooks(platform::InputProcedures procedures) : procedures_(std::move(procedures)) {}

    void run_message_loop() override {
        std::unique_lock lock(mutex_);
        while (true) {
            ready_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            // Quitting comes before queued input: what is still in the queue is not delivered.
            if (quit_) return;
            Input input = queue_.front();
            queue_.pop_front();
            // Set before the lock is freed, so a waiter that finds the queue empty still sees that
            // the last input is being handled.
            calling_ = true;
            // The procedures run without the lock, so they can feed input or post the quit without
            // a deadlock.
            lock.unlock();
            call(input);
            lock.lock();
            calling_ = false;
            ready_.notify_all();
        }
    }

    void post_quit() override {
        std::lock_guard lock(mutex_);
        quit_ = true;
        ready_.notify_all();
    }

    void feed(Input input) {
        std::lock_guard lock(mutex_);
        queue_.push_back(input);
        ready_.notify_all();
    }

    void wait_until_delivered() {
        std::unique_lock lock(mutex_);
        // Quitting ends the wait too, since a loop that has returned no longer empties the queue.
        ready_.wait(lock, [&] { return quit_ || (queue_.empty() && !calling_); });
    }

private:
    void call(const Input& input) const {
        if (const auto* mouse = std::get_if<Mouse>(&input)) {
            procedures_.mouse(mouse->message, mouse->input);
        } else {
            const auto& keyboard = std::get<Keyboard>(input);
            procedures_.keyboard(keyboard.message, keyboard.input);
        }
    }

    platform::InputProcedures procedures_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Input> queue_;
    bool calling_ = false;  // a procedure is running with the input just taken from the queue
    bool quit_ = false;
};

Result<std::shared_ptr<platform::InputHooks>, platform::InputHookError> FakeInputSource::install(
    platform::InputProcedures procedures) {
    if (failure) return unexpected(*failure);
    auto hooks = std::make_shared<Hooks>(std::move(procedures));
    current_ = hooks;
    return std::shared_ptr<platform::InputHooks>(std::move(hooks));
}

void FakeInputSource::feed(Input input) {
    // The locked pointer keeps the hooks alive for the length of the call.
    if (auto hooks = current_.lock()) hooks->feed(input);
}

void FakeInputSource::wait_until_delivered() {
    if (auto hooks = current_.lock()) hooks->wait_until_delivered();
}

}  // namespace zv::test
