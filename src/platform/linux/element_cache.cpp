#include "platform/linux/element_cache.hpp"

#include <algorithm>

namespace zv::platform {

std::uint64_t ElementCache::begin(const ClickTarget& target) {
    const std::lock_guard guard(lock_);
    under_way_ = Reading{target, std::nullopt};
    return ++generation_;
}

void ElementCache::finish(std::uint64_t ticket, std::optional<ElementTree> tree) {
    {
        const std::lock_guard guard(lock_);
        if (ticket != generation_) return;  // a change came in meanwhile, or another reading began
        if (tree) {
            under_way_->tree = std::move(tree);
            kept_ = std::move(under_way_);
        }
        under_way_.reset();
    }
    done_.notify_all();
}

std::optional<AccessibleElement> ElementCache::answer(const ClickTarget& target, std::int32_t x, std::int32_t y) {
    std::unique_lock guard(lock_);
    // A reading of this window under way is waited for rather than asked a second time: two
    // readings at once would only slow the application down for both.
    done_.wait(guard, [&] { return !under_way_ || !(under_way_->target == target); });
    const auto found = kept_control_at(target, x, y);
    if (!found) return std::nullopt;
    return describe_control(*kept_->tree, *found);
}

std::optional<ControlAt> ElementCache::kept_control_at(const ClickTarget& target, std::int32_t x,
                                                       std::int32_t y) const {
    if (!kept_ || !(kept_->target == target)) return std::nullopt;
    const auto found = control_at(*kept_->tree, x, y);
    if (!found || !found->complete) return std::nullopt;
    return found;
}

bool ElementCache::covers(const ClickTarget& target, std::int32_t x, std::int32_t y) {
    const std::lock_guard guard(lock_);
    return kept_control_at(target, x, y).has_value();
}

bool ElementCache::changed(std::string_view bus_name, std::string_view path) {
    {
        const std::lock_guard guard(lock_);
        if (!kept_ || std::ranges::none_of(kept_->tree->elements, [&](const TreeElement& element) {
                return element.path == path && element.bus_name == bus_name;
            })) {
            return false;
        }
        kept_.reset();
        ++generation_;
        under_way_.reset();
    }
    done_.notify_all();
    return true;
}

}  // namespace zv::platform
