/*
 * Answers queries with values the test set, counting each one when it begins and again when it
 * gets past a hold. One mutex and one condition variable serve both the querying threads and the
 * test waiting on the counts.
 */
#include "support/fake_accessibility.hpp"

namespace zv::test {

template <typename T>
T FakeAccessibility::answer(const T& scripted) const {
    std::unique_lock guard(lock_);
    ++asked_;
    changed_.notify_all();
    // Waiting frees the lock, so release() and wait_until_asked() can proceed while a query is
    // held.
    changed_.wait(guard, [&] { return !held_; });
    ++answered_;
    changed_.notify_all();
    return scripted;
}

std::optional<platform::AccessibleElement> FakeAccessibility::element_at(std::int32_t x, std::int32_t y) const {
    {
        // The scope ends before answer() locks the same mutex, which is not recursive.
        const std::lock_guard guard(lock_);
        last_point_ = std::pair(x, y);
    }
    return answer(element);
}

std::optional<platform::AccessibleElement> FakeAccessibility::focused_element() const { return answer(focused); }

void FakeAccessibility::hold() {
    const std::lock_guard guard(lock_);
    held_ = true;
}

void FakeAccessibility::release() {
    const std::lock_guard guard(lock_);
    held_ = false;
    changed_.notify_all();
}

void FakeAccessibility::wait_until_asked(int count) const {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return asked_ >= count; });
}

void FakeAccessibility::wait_until_answered(int count) const {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return answered_ >= count; });
}

std::optional<std::pair<std::int32_t, std::int32_t>> FakeAccessibility::last_point() const {
    const std::lock_guard guard(lock_);
    return last_point_;
}

}  // namespace zv::test
