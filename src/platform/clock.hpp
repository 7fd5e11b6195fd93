#pragma once
// The wall clock behind every time stamp the back end writes (update times, revision names), and the
// text forms of a moment.

#include <chrono>
#include <cstdint>
#include <string>

namespace zv::platform {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// Whole milliseconds since 1970-01-01 00:00 UTC (earlier moments are negative).
std::int64_t unix_millis(TimePoint t);

// Whole seconds since 1970-01-01 00:00 UTC (fractions dropped).
std::int64_t unix_seconds(TimePoint t);

// RFC 3339 in UTC with milliseconds and the "+00:00" offset, e.g. "2026-03-01T09:18:22.041+00:00".
std::string format_rfc3339_utc(TimePoint t);
// The same without a fraction of a second, from Unix seconds: "2026-12-12T09:18:22+00:00".
std::string format_rfc3339_utc_seconds(std::int64_t unix_seconds);

}  // namespace zv::platform
