#include "capture/input_hooks.hpp"

#include <mutex>
#include <optional>
#include <system_error>

#include "capture/capture_texts.hpp"
#include "capture/key_naming.hpp"

namespace zv::capture {

std::atomic<bool> hooks_paused = false;
std::atomic<bool> capture_typed_text = false;

namespace {

// The current recording's sender; empty between recordings. The hook procedures only try the
// lock, so they never wait on a command: input that arrives while it is held is lost.
std::mutex sender_slot_mutex;
std::optional<HookEventSender> sender_slot;

void deliver(HookEvent event) {
    std::unique_lock lock(sender_slot_mutex, std::try_to_lock);
    if (lock.owns_lock() && sender_slot) sender_slot->send(std::move(event));
}

std::string hook_failure_text(const platform::InputHookError& error) {
    const auto prefix = error.hook == platform::InputHookKind::Mouse ? texts::kMouseHookFailed
                                                                     : texts::kKeyboardHookFailed;
    return std::string(prefix) + error.description;
}

Unexpected<std::string> start_failed() { return unexpected(std::string(texts::kHookThreadStartFailed)); }

void stop(HookThreadHandle& handle) {
    {
        std::lock_guard lock(sender_slot_mutex);
        sender_slot.reset();
    }
    if (auto loop = handle.message_loop.lock()) loop->post_quit();
    handle.join_handle.join();
}

}  // namespace

HookThreadHandle::~HookThreadHandle() {
    if (join_handle.joinable()) stop(*this);
}

Result<HookThreadHandle, std::string> start_hook_thread(platform::InputSource& source, HookEventSender sender) {
    hooks_paused = false;
    {
        std::lock_guard lock(sender_slot_mutex);
        sender_slot = std::move(sender);
    }
    std::promise<HookThreadReply> reply;
    auto answer = reply.get_future();
    HookThreadHandle handle;
    try {
        handle.join_handle = std::thread(run_hook_thread, std::ref(source), std::move(reply));
    } catch (const std::system_error&) {
        return start_failed();
    }
    std::optional<HookThreadReply> installed;
    try {
        installed.emplace(answer.get());
    } catch (const std::future_error&) {
        // The thread ended without replying.
    }
    if (!installed || !*installed) {
        // A thread that could not install its hooks has already ended or is about to.
        handle.join_handle.join();
        if (!installed) return start_failed();
        return unexpected(std::move(*installed).error());
    }
    handle.message_loop = **installed;
    return handle;
}

void run_hook_thread(platform::InputSource& source, std::promise<HookThreadReply> reply) {
    auto hooks = source.install(platform::InputProcedures{mouse_hook_proc, keyboard_hook_proc});
    if (!hooks) {
        reply.set_value(unexpected(hook_failure_text(hooks.error())));
        return;
    }
    reply.set_value(*hooks);
    (*hooks)->run_message_loop();
}

void stop_hook_thread(HookThreadHandle handle) {
    if (handle.join_handle.joinable()) stop(handle);
}

void mouse_hook_proc(std::uint32_t message, const platform::MouseInput& input) {
    if (hooks_paused) return;
    if (auto event = click_event(message, input)) deliver(std::move(*event));
}

void keyboard_hook_proc(std::uint32_t message, const platform::KeyboardInput& input) {
    if (hooks_paused) return;
    if (message != platform::input_message::kKeyDown && message != platform::input_message::kSysKeyDown) return;
    if (auto event = key_event(input.vk_code, input.keys_down, capture_typed_text)) deliver(std::move(*event));
}

}  // namespace zv::capture
