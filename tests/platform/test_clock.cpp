/*
 * Checks the conversion of time points to text and to Unix milliseconds, and that the system clock
 * gives the current time.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include "platform/linux/clock.hpp"

namespace zv::platform {
namespace {

using std::chrono::milliseconds;

TEST(ClockTest, Rfc3339TextInUtcWithMilliseconds) {
    // A time before 1970 must round down to the earlier second: -1 ms is 23:59:59 plus 999 ms, not
    // a negative fraction.
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000+00:00"},
        {1772355600041, "2026-03-01T09:00:00.041+00:00"},
        {951868799999, "2000-02-29T23:59:59.999+00:00"},
        {-1, "1969-12-31T23:59:59.999+00:00"},
    };
    for (const auto& c : cases) {
        const TimePoint t{milliseconds(c.ms)};
        EXPECT_EQ(format_rfc3339_utc(t), c.text);
        EXPECT_EQ(unix_millis(t), c.ms);
    }
    // Finer parts are cut, not rounded.
    EXPECT_EQ(unix_millis(TimePoint{std::chrono::microseconds(1999)}), 1);
}

TEST(ClockTest, SystemClockFollowsTheSystemTime) {
    // The reading has to fall between two direct readings taken around it.
    const auto before = std::chrono::system_clock::now();
    const auto reading = SystemClock{}.now();
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, std::chrono::system_clock::now());
}

}  // namespace
}  // namespace zv::platform
