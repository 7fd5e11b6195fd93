/*
 * Keeps the last element tree read from a window and answers from it which control lies at a
 * point. A reader takes a ticket from `begin` and hands its tree to `finish`, which keeps it only
 * if the ticket is still the newest. `changed` sets the kept tree aside for questions asked before
 * the change. One lock guards all this state, and `done_` wakes the callers waiting in `answer`.
 */
#include "platform/linux/element_cache.hpp"

#include <algorithm>

namespace zv::platform {

std::uint64_t ElementCache::begin(const ClickTarget& target) {
    const std::lock_guard guard(lock_);
    if (!ended_) under_way_ = Reading{target, std::nullopt};
    return ++generation_;
}

void ElementCache::finish(std::uint64_t ticket, std::optional<ElementTree> tree) {
    {
        const std::lock_guard guard(lock_);
        // A change came in meanwhile, another reading began, or the readings ended.
        if (ticket != generation_ || ended_) return;
        if (tree) {
            under_way_->tree = std::move(tree);
            kept_ = std::move(under_way_);
        }
        // A reading that failed leaves the earlier kept tree in place.
        under_way_.reset();
    }
    done_.notify_all();
}

ElementCache::Answer ElementCache::answer(const ClickTarget& target, std::int32_t x, std::int32_t y,
                                          std::chrono::steady_clock::time_point asked,
                                          std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock_);
    // A question asked before the change is about the window as the dropped tree shows it. A later
    // question must not use that tree.
    if (dropped_ && dropped_->at > asked) {
        if (const auto found = control_in(dropped_->reading, target, x, y)) {
            return Answer{describe_control(*dropped_->reading.tree, *found), false};
        }
    }
    // A reading of this window under way is waited for rather than asked a second time: two
    // readings at once would only slow the application down for both.
    if (!done_.wait_until(guard, deadline, [&] { return !under_way_ || !(under_way_->target == target); })) {
        // True marks that time ran out while this window was still being read.
        return Answer{std::nullopt, true};
    }
    const auto found = control_in(kept_, target, x, y);
    if (!found) return {};
    return Answer{describe_control(*kept_->tree, *found), false};
}

std::optional<ControlAt> ElementCache::control_in(const std::optional<Reading>& reading, const ClickTarget& target,
                                                  std::int32_t x, std::int32_t y) {
    if (!reading || !(reading->target == target)) return std::nullopt;
    const auto found = control_at(*reading->tree, x, y);
    // An incomplete find counts as none, so `covers` and `answer` agree.
    if (!found || !found->complete) return std::nullopt;
    return found;
}

bool ElementCache::covers(const ClickTarget& target, std::int32_t x, std::int32_t y) {
    const std::lock_guard guard(lock_);
    return control_in(kept_, target, x, y).has_value();
}

void ElementCache::end() {
    {
        const std::lock_guard guard(lock_);
        // From here on `begin` records no reading and `finish` discards its tree; waiting callers
        // wake to an empty answer.
        ended_ = true;
        kept_.reset();
        dropped_.reset();
        under_way_.reset();
    }
    done_.notify_all();
}

bool ElementCache::changed(std::string_view bus_name, std::string_view path) {
    {
        const std::lock_guard guard(lock_);
        if (!kept_ || std::ranges::none_of(kept_->tree->elements, [&](const TreeElement& element) {
                return element.path == path && element.bus_name == bus_name;
            })) {
            return false;
        }
        dropped_ = Dropped{std::move(*kept_), std::chrono::steady_clock::now()};
        kept_.reset();
        // Outdates the ticket of a reading under way: if it holds 5 and the generation becomes 6,
        // `finish` ignores its tree, which may predate the change.
        ++generation_;
        under_way_.reset();
    }
    done_.notify_all();
    return true;
}

}  // namespace zv::platform
