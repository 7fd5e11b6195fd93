/*
 * Reads the wall clock, which jumps when the time is set.
 */
#include "platform/linux/clock.hpp"

namespace zv::platform {

TimePoint SystemClock::now() const { return std::chrono::system_clock::now(); }

}  // namespace zv::platform
