/*
 * Converts clock moments to Unix counts and RFC 3339 text. Both public formatters share
 * format_utc, which splits a moment into UTC date and time of day; the seconds variant first
 * rebuilds a time point from its count.
 */
#include "platform/clock.hpp"

#include <array>
#include <cstdio>

namespace zv::platform {

namespace {

// "YYYY-MM-DDThh:mm:ss", then ".mmm" when asked, then "+00:00".
std::string format_utc(TimePoint t, bool with_millis) {
    using namespace std::chrono;
    // Floor rounds towards the past, which keeps the time of day non-negative before 1970: one
    // millisecond before the epoch gives day -1 and 23:59:59.999.
    const auto ms = floor<milliseconds>(t);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss time{ms - day};
    std::array<char, 40> text{};
    int n = std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                          static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                          static_cast<int>(time.seconds().count()));
    if (with_millis) {
        // Continues at the end of the first part, overwriting its terminator.
        n += std::snprintf(text.data() + n, text.size() - static_cast<std::size_t>(n), ".%03d",
                           static_cast<int>(time.subseconds().count()));
    }
    return std::string(text.data(), static_cast<std::size_t>(n)) + "+00:00";
}

}  // namespace

std::int64_t unix_millis(TimePoint t) {
    return std::chrono::floor<std::chrono::milliseconds>(t).time_since_epoch().count();
}

std::int64_t unix_seconds(TimePoint t) {
    // Flooring takes -1.5 seconds to -2, where a plain cast would give -1.
    return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

std::string format_rfc3339_utc(TimePoint t) { return format_utc(t, true); }

std::string format_rfc3339_utc_seconds(std::int64_t unix_seconds) {
    return format_utc(TimePoint(std::chrono::seconds(unix_seconds)), false);
}

}  // namespace zv::platform
