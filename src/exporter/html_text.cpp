/*
 * Turns time stamps into Japan time for display and tells which languages run from right to left.
 * format_jst_date() parses the stamp into Unix seconds, adds nine hours, splits the sum into days
 * and seconds of the day, and converts the days back into a date. The parser moves one position
 * through the text with read_number() and expect(), checking each field before the next. The
 * calendar arithmetic uses integers alone and no time zone data.
 */
#include "exporter/html_text.hpp"

#include <cstdint>
#include <optional>

#include "util/ascii.hpp"

namespace zv::exporter {
namespace {

constexpr std::int64_t kJapanOffsetSeconds = 9 * 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

// Parses exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> read_number(std::string_view text, std::size_t& at, std::size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moved only on success; a failed read leaves the position where it was.
    at += digits;
    return value;
}

bool expect(std::string_view text, std::size_t& at, std::string_view one_of) {
    if (at >= text.size() || one_of.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; the parser checks it before calling.
int days_in_month(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    // Years are counted from March, so the leap day falls at the end: January and February belong
    // to the year before.
    year -= month <= 2;
    // An era is 400 years, or 146097 days. The subtraction makes the division round down for
    // negative years: -1 lies in era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May.
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 is the count of days from 0000-03-01 to 1970-01-01: that date gives 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate civil_from_days(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t day_of_era = days - era * 146097;
    // Takes out the leap days already passed, so that dividing by 365 gives the year within the
    // era, 0 to 399.
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t mp = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that counting from March took from them.
    return {year_of_era + era * 400 + (month <= 2), month, day};
}

// Unix seconds of an RFC 3339 time stamp; none when the text is not one.
std::optional<std::int64_t> parse_rfc3339(std::string_view text) {
    std::size_t at = 0;
    const auto year = read_number(text, at, 4);
    if (!year || !expect(text, at, "-")) return std::nullopt;
    const auto month = read_number(text, at, 2);
    if (!month || *month < 1 || *month > 12 || !expect(text, at, "-")) return std::nullopt;
    const auto day = read_number(text, at, 2);
    if (!day || *day < 1 || *day > days_in_month(*year, *month) || !expect(text, at, "Tt ")) return std::nullopt;
    const auto hour = read_number(text, at, 2);
    if (!hour || *hour > 23 || !expect(text, at, ":")) return std::nullopt;
    const auto minute = read_number(text, at, 2);
    if (!minute || *minute > 59 || !expect(text, at, ":")) return std::nullopt;
    const auto second = read_number(text, at, 2);
    if (!second || *second > 60) return std::nullopt;  // 60: a leap second
    if (at < text.size() && text[at] == '.') {
        // A fraction needs at least one digit and is then dropped.
        const std::size_t digits_start = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == digits_start) return std::nullopt;
    }
    std::int64_t offset = 0;
    if (!expect(text, at, "Zz")) {
        if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto offset_hours = read_number(text, at, 2);
        if (!offset_hours || *offset_hours > 23 || !expect(text, at, ":")) return std::nullopt;
        const auto offset_minutes = read_number(text, at, 2);
        if (!offset_minutes || *offset_minutes > 59) return std::nullopt;
        offset = sign * (*offset_hours * 3600 + *offset_minutes * 60);
    }
    if (at != text.size()) return std::nullopt;
    // The offset is subtracted to reach UTC: 09:00 at +09:00 is 00:00. A second of 60 runs on into
    // the next minute.
    return days_from_civil(*year, *month, *day) * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second - offset;
}

void append_padded(std::string& out, std::int64_t value, std::size_t width) {
    const auto digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string format_jst_date(std::string_view timestamp) {
    const auto instant = parse_rfc3339(timestamp);
    if (!instant) return std::string(timestamp);
    const std::int64_t local = *instant + kJapanOffsetSeconds;
    // Rounds down, so that the seconds of the day are never negative: -1 gives day -1 and second
    // 86399.
    const std::int64_t days = local >= 0 ? local / kSecondsPerDay : (local - kSecondsPerDay + 1) / kSecondsPerDay;
    const std::int64_t seconds_of_day = local - days * kSecondsPerDay;
    const auto date = civil_from_days(days);
    std::string out;
    append_padded(out, date.year, 4);
    out += '/';
    append_padded(out, date.month, 2);
    out += '/';
    append_padded(out, date.day, 2);
    out += ' ';
    append_padded(out, seconds_of_day / 3600, 2);
    out += ':';
    append_padded(out, seconds_of_day % 3600 / 60, 2);
    return out;
}

bool is_rtl_language(std::string_view language) {
    if (language.size() < 2) return false;
    // Only the first two letters count, so "AR-eg" matches too.
    const auto prefix = util::ascii_lowercase(language.substr(0, 2));
    return prefix == "ar" || prefix == "he";
}

}  // namespace zv::exporter
