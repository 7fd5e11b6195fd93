/*
 * Returns the current time, then steps it: from 0 by 5, readings are 0, 5, 10.
 */
#include "support/fake_clock.hpp"

namespace zv::test {

platform::TimePoint FakeClock::now() const {
    const auto reading = current;
    current += step_after_read;
    return reading;
}

}  // namespace zv::test
