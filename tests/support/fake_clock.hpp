#pragma once
// A clock the test sets by hand; it can step forward by a fixed amount after every reading.

#include <chrono>

#include "platform/clock.hpp"

namespace zv::test {

class FakeClock final : public platform::Clock {
public:
    // 2026-03-01T09:00:00.000+00:00
    static constexpr std::chrono::milliseconds kDefaultStart{1772355600000};

    // Mutable: a reading moves the clock on, like real time between calls, through the const now().
    mutable platform::TimePoint current{kDefaultStart};
    std::chrono::milliseconds step_after_read{0};

    platform::TimePoint now() const override;

    void advance(std::chrono::milliseconds by) { current += by; }
};

}  // namespace zv::test
