#include "capture/hook_session.hpp"

#include <utility>

namespace zv::capture {

HookSession::HookSession(HookEventSender sender, bool typed_text)
    : typed_text_(typed_text), sender_(std::move(sender)) {}

void HookSession::deliver(HookEvent event) {
    std::unique_lock lock(sender_mutex_, std::try_to_lock);
    if (lock.owns_lock() && sender_) sender_->send(std::move(event));
}

void HookSession::release_sender() {
    std::lock_guard lock(sender_mutex_);
    sender_.reset();
}

}  // namespace zv::capture
