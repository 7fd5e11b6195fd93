#pragma once
// The control under the pointer and the control with the keyboard focus, read from the desktop's
// accessibility tree for the recorder. Each timed lookup runs on a thread of its own, so a hanging
// application costs the caller no more than its time-out.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "capture/channel.hpp"
#include "model/geometry.hpp"
#include "platform/accessibility.hpp"

namespace zv::capture {

struct AccessibleElementInfo {
    std::optional<model::Rect> bounds;  // screen pixels; only with a positive width and height
    std::optional<std::string> name;    // untrimmed; only when it holds more than white space
    std::optional<std::string> control_type;  // "Button", "Edit", ... or "Element"
    bool is_password = false;
    bool operator==(const AccessibleElementInfo&) const = default;
};

// A time-out in milliseconds as a duration; longer ones are cut to a year, so that a deadline stays
// within the clock's range.
inline std::chrono::milliseconds bounded_wait(std::uint64_t timeout_ms) {
    constexpr std::uint64_t kLongestWaitMs = 365ULL * 24 * 60 * 60 * 1000;
    return std::chrono::milliseconds(std::min(timeout_ms, kLongestWaitMs));
}

// An answer worked out on a thread of its own from the moment it is started, so that a caller can
// ask as soon as an event happens and take the answer when it gets to it. `take` waits until
// `timeout_ms` after the start at most; an answer that came later counts as none, however late
// `take` is called. The thread is never joined: a late answer is dropped.
template <typename T>
class PendingAnswer {
public:
    // Runs `body` (which returns a T) on a new thread; no answer when none can be started.
    template <typename Body>
    static PendingAnswer start(Body body) {
        PendingAnswer pending;
        auto [sender, receiver] = make_channel<Stamped>();
        try {
            std::thread([body = std::move(body), sender = std::move(sender)]() mutable {
                T answer = body();
                sender.send(Stamped{std::move(answer), Clock::now()});
            }).detach();
            pending.receiver_.emplace(std::move(receiver));
        } catch (const std::system_error&) {
        }
        return pending;
    }

    std::optional<T> take(std::uint64_t timeout_ms) {
        if (!receiver_) return std::nullopt;
        const auto deadline = started_ + bounded_wait(timeout_ms);
        auto answer = receiver_->receive_for(std::max(deadline - Clock::now(), Clock::duration::zero()));
        receiver_.reset();
        if (!answer || answer->at > deadline) return std::nullopt;
        return std::move(answer->answer);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Stamped {
        T answer;
        Clock::time_point at;
    };
    PendingAnswer() = default;

    Clock::time_point started_ = Clock::now();
    std::optional<Receiver<Stamped>> receiver_;
};

using PendingAccessibleElement = PendingAnswer<std::optional<AccessibleElementInfo>>;

// The element at screen point (x, y), read on the calling thread.
std::optional<AccessibleElementInfo> accessible_element_at(const platform::Accessibility& accessibility, std::int32_t x,
                                                           std::int32_t y);

// The lookup of the element at (x, y), started on a thread of its own, which keeps `accessibility`
// alive for as long as it runs.
PendingAccessibleElement start_accessible_element_lookup(std::shared_ptr<const platform::Accessibility> accessibility,
                                                         std::int32_t x, std::int32_t y);

// The same, waiting at most `timeout_ms` milliseconds; a later answer is dropped.
std::optional<AccessibleElementInfo> accessible_element_at_with_timeout(
    std::shared_ptr<const platform::Accessibility> accessibility, std::int32_t x, std::int32_t y,
    std::uint64_t timeout_ms);

// What typed text goes into: the kind word of the focused control ("Document" for a document,
// otherwise as for `control_type`) and whether it is a password field.
struct FocusedControl {
    std::optional<std::string> control_type;
    bool is_password = false;
    bool operator==(const FocusedControl&) const = default;
};

// The lookup of the focused control, started on a thread of its own. Ask while the characters are
// typed, not at the key that ends them: by the time that key is handled the focus may already have
// moved on.
using PendingFocus = PendingAnswer<FocusedControl>;
PendingFocus start_focused_control_lookup(std::shared_ptr<const platform::Accessibility> accessibility);

// Its answer within `timeout_ms` of its start. When the focus cannot be read in time, the answer is
// the one used without any lookup: an "Edit" control that is no password field.
FocusedControl take_focused_control(PendingFocus& pending, std::uint64_t timeout_ms);

// Both at once.
FocusedControl lookup_focused_control_with_timeout(std::shared_ptr<const platform::Accessibility> accessibility,
                                                   std::uint64_t timeout_ms);

}  // namespace zv::capture
