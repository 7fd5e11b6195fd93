#pragma once
// An accessibility tree scripted by the test: one answer for every point and one focused element.
// It can hold its answers back, like an application that is slow to answer, until the test
// releases them.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/accessibility.hpp"

namespace zv::test {

class FakeAccessibility final : public platform::Accessibility {
public:
    // Set before the first call; nothing by default.
    std::optional<platform::AccessibleElement> element;
    std::optional<platform::AccessibleElement> focused;

    std::optional<platform::AccessibleElement> element_at(std::int32_t x, std::int32_t y) const override;
    std::optional<platform::AccessibleElement> focused_element() const override;

    // Calls wait at their start until release().
    void hold();
    void release();
    // Block until `count` calls in all have begun, or have got past a hold.
    void wait_until_asked(int count) const;
    void wait_until_answered(int count) const;
    std::optional<std::pair<std::int32_t, std::int32_t>> last_point() const;

private:
    template <typename T>
    T answer(const T& scripted) const;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool held_ = false;
    mutable int asked_ = 0;
    mutable int answered_ = 0;
    mutable std::optional<std::pair<std::int32_t, std::int32_t>> last_point_;
};

}  // namespace zv::test
