#pragma once
// The recorder's input hooks: a thread of their own runs the platform's low-level hooks, and the
// hook procedures send each click, named key and typed character to the recording through the hook
// session they are given.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "capture/hook_event.hpp"
#include "capture/hook_session.hpp"
#include "platform/input_hooks.hpp"
#include "util/result.hpp"

namespace zv::capture {

struct HookThreadHandle {
    HookThreadHandle() = default;
    HookThreadHandle(HookThreadHandle&&) noexcept = default;
    HookThreadHandle& operator=(HookThreadHandle&&) = delete;
    // A handle let go while its thread still runs stops the thread as stop_hook_thread does.
    ~HookThreadHandle();

    std::thread join_handle;
    // The thread's message loop, to be told to quit; gone once the thread has removed its hooks.
    std::weak_ptr<platform::InputHooks> message_loop;
    // What the thread's hook procedures deliver through.
    std::shared_ptr<HookSession> session;
};

// The hook thread's answer to its start: its installed hooks, or why they could not be installed.
using HookThreadReply = Result<std::shared_ptr<platform::InputHooks>, std::string>;

// Clears the session's pause and starts the hook thread with it. Returns once both hooks are
// installed, or with "フックスレッド起動失敗", "マウスフック登録失敗: …" or "キーボードフック登録失敗: …".
Result<HookThreadHandle, std::string> start_hook_thread(platform::InputSource& source,
                                                        std::shared_ptr<HookSession> session);

// The hook thread: installs the hooks with procedures working on `session`, replies, then runs the
// message loop until told to quit and removes the hooks.
void run_hook_thread(platform::InputSource& source, std::shared_ptr<HookSession> session,
                     std::promise<HookThreadReply> reply);

// Releases the session's sender (the recording then has no sender left), ends the message loop and
// joins the thread.
void stop_hook_thread(HookThreadHandle handle);

void mouse_hook_proc(HookSession& session, std::uint32_t message, const platform::MouseInput& input);
void keyboard_hook_proc(HookSession& session, std::uint32_t message, const platform::KeyboardInput& input);

}  // namespace zv::capture
