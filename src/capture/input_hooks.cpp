#include "capture/input_hooks.hpp"

#include <optional>
#include <system_error>
#include <utility>

#include "capture/capture_texts.hpp"
#include "capture/key_naming.hpp"

namespace zv::capture {

namespace {

std::string hook_failure_text(const platform::InputHookError& error) {
    const auto prefix =
        error.hook == platform::InputHookKind::Mouse ? texts::kMouseHookFailed : texts::kKeyboardHookFailed;
    return std::string(prefix) + error.description;
}

Unexpected<std::string> start_failed() { return unexpected(std::string(texts::kHookThreadStartFailed)); }

void stop(HookThreadHandle& handle) {
    handle.session->release_sender();
    if (auto loop = handle.message_loop.lock()) loop->post_quit();
    handle.join_handle.join();
}

}  // namespace

HookThreadHandle::~HookThreadHandle() {
    if (join_handle.joinable()) stop(*this);
}

Result<HookThreadHandle, std::string> start_hook_thread(platform::InputSource& source,
                                                        std::shared_ptr<HookSession> session) {
    session->set_paused(false);
    std::promise<HookThreadReply> reply;
    auto answer = reply.get_future();
    HookThreadHandle handle;
    handle.session = session;
    try {
        handle.join_handle = std::thread(run_hook_thread, std::ref(source), std::move(session), std::move(reply));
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

void run_hook_thread(platform::InputSource& source, std::shared_ptr<HookSession> session,
                     std::promise<HookThreadReply> reply) {
    // The procedures keep the session alive for as long as the hooks may call them.
    auto hooks = source.install(platform::InputProcedures{
        [session](std::uint32_t message, const platform::MouseInput& input) {
            mouse_hook_proc(*session, message, input);
        },
        [session](std::uint32_t message, const platform::KeyboardInput& input) {
            keyboard_hook_proc(*session, message, input);
        },
    });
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

void mouse_hook_proc(HookSession& session, std::uint32_t message, const platform::MouseInput& input) {
    if (session.paused()) return;
    if (auto event = click_event(message, input)) session.deliver(std::move(*event));
}

void keyboard_hook_proc(HookSession& session, std::uint32_t message, const platform::KeyboardInput& input) {
    if (session.paused()) return;
    if (message != platform::input_message::kKeyDown && message != platform::input_message::kSysKeyDown) return;
    if (auto event = key_event(input.vk_code, input.keys_down, session.typed_text())) {
        session.deliver(std::move(*event));
    }
}

}  // namespace zv::capture
