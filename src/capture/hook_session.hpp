#pragma once
// What the input hook procedures work with while one recording runs: its sender, the pause switch
// and the typed-text switch. The recording and its hook thread share one; the procedures never wait
// on a command for it.

#include <atomic>
#include <mutex>
#include <optional>

#include "capture/hook_event.hpp"

namespace zv::capture {

class HookSession {
public:
    HookSession(HookEventSender sender, bool typed_text);

    // While paused, the hook procedures ignore all input.
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // While clear, no Char or Backspace event is made.
    void set_typed_text(bool wanted) { typed_text_ = wanted; }
    bool typed_text() const { return typed_text_; }

    // Sends `event` to the recording. Only tries the lock, so that the hook thread never waits on a
    // command: input that arrives while it is held, or after the sender is released, is lost.
    void deliver(HookEvent event);
    // Lets the sender go: the recording then has no sender left.
    void release_sender();

private:
    std::atomic<bool> paused_ = false;
    std::atomic<bool> typed_text_;
    std::mutex sender_mutex_;
    std::optional<HookEventSender> sender_;
};

}  // namespace zv::capture
