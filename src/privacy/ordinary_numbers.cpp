#include "privacy/ordinary_numbers.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "privacy/pii_rules.hpp"
#include "privacy/privacy_texts.hpp"
#include "util/ascii.hpp"

namespace zv::privacy {

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2099;
constexpr int kMonths = 12;
constexpr int kDaysOfMonth = 31;
constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kDateSeparators = "-/.";
constexpr std::string_view kTimeSeparators = ":-.";
constexpr std::size_t kShortestWeek = 3;
constexpr std::size_t kMostBookNumberWords = 6;
// A number counted within a year ("2026-000123") has at most this many digits after the year; a
// longer group makes the word a telephone number ("1990-12345678").
constexpr std::size_t kMostCountedDigits = 6;
// "20261215" and "103000" or "1030": a date and a time written without separators.
constexpr std::size_t kCompactDateDigits = 8;
constexpr std::size_t kShortCompactTimeDigits = 4;
constexpr std::size_t kLongCompactTimeDigits = 6;
// A date cut at its separators lies in at most this many words ("2026", "-", "12", "-", "15").
constexpr std::size_t kMostCutDateWords = 5;
// A recogniser cuts a Japanese version label into at most this many words ("バー ジョ ン").
constexpr std::size_t kMostVersionLabelWords = 3;
// A version's first number counts its major releases and stays below this; the few programs whose
// count passed it carry build numbers above 255, so their versions never read as IPv4 addresses.
// An address may begin with anything up to 255 ("192.168.1.20").
constexpr int kFirstPartNoVersionReaches = 100;
// Personal numbers run over at most this many recognised words.
constexpr std::size_t kMostNumberWords = 6;
// A telephone number's first group opens with a trunk prefix's 0 or a country code's +, as no date
// does ("090", "+81", "(03)").
constexpr std::string_view kPhoneOpenings = "0+";
// Card, individual and account numbers are printed in groups of this many characters, the last
// group maybe shorter.
constexpr std::size_t kPrintedGroupSize = 4;

using Groups = std::vector<std::string_view>;

// Letters or an at sign around the digits make the word a name or an address ("sales2026-05@corp.jp"),
// never a date.
bool stands_in_a_name(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return c == '@' || util::is_ascii_letter(c); });
}

// The groups of digits of a word between the separators, leaving out the punctuation before its
// first digit and after its last ("(2026-12-15)," reads as 2026, 12, 15); none when it holds anything
// else.
Groups digit_groups(std::string_view word, std::string_view separators) {
    const std::size_t first = word.find_first_of(kDigits);
    if (first == std::string_view::npos) return {};
    const std::size_t end = word.find_last_of(kDigits) + 1;
    if (stands_in_a_name(word.substr(0, first)) || stands_in_a_name(word.substr(end))) return {};
    const std::string_view core = word.substr(first, end - first);
    Groups groups;
    for (std::size_t begin = 0;;) {
        const std::size_t end = core.find_first_of(separators, begin);
        const std::string_view group = core.substr(begin, end - begin);
        if (group.empty() || group.find_first_not_of(kDigits) != std::string_view::npos) return {};
        groups.push_back(group);
        if (end == std::string_view::npos) return groups;
        begin = end + 1;
    }
}

int value_of(std::string_view group) {
    int value = 0;
    for (const char c : group) value = value * 10 + (c - '0');
    return value;
}

bool is_year(std::string_view group) {
    return group.size() == 4 && value_of(group) >= kFirstYear && value_of(group) <= kLastYear;
}
// A month or a day: one or two digits from 1 to `last`.
bool counts_to(std::string_view group, int last) {
    return group.size() <= 2 && value_of(group) >= 1 && value_of(group) <= last;
}
bool is_day_and_month(std::string_view a, std::string_view b) {
    return (counts_to(a, kDaysOfMonth) && counts_to(b, kMonths)) ||
           (counts_to(a, kMonths) && counts_to(b, kDaysOfMonth));
}
bool is_date(const Groups& g) {
    return g.size() == 3 && ((is_year(g[0]) && counts_to(g[1], kMonths) && counts_to(g[2], kDaysOfMonth)) ||
                             (is_year(g[2]) && is_day_and_month(g[0], g[1])));
}
// Hours, then minutes and maybe seconds of two digits.
bool is_time(const Groups& g) {
    if (g.size() < 2 || g.size() > 3 || g[0].size() > 2 || value_of(g[0]) >= kHours) return false;
    return std::all_of(g.begin() + 1, g.end(),
                       [](std::string_view part) { return part.size() == 2 && value_of(part) < kMinutes; });
}

// A number counted within a year: the year and one group of a few digits.
bool is_counted_within_a_year(const Groups& g) {
    return g.size() == 2 && is_year(g[0]) && g[1].size() <= kMostCountedDigits;
}

// "20261215": a year, a month and a day of two digits each, without separators.
bool is_compact_date(std::string_view group) {
    return group.size() == kCompactDateDigits && is_date({group.substr(0, 4), group.substr(4, 2), group.substr(6, 2)});
}
// "1030" or "103000": hours, minutes and maybe seconds of two digits each, without separators.
bool is_compact_time(std::string_view group) {
    if (group.size() != kShortCompactTimeDigits && group.size() != kLongCompactTimeDigits) return false;
    Groups pairs;
    for (std::size_t at = 0; at < group.size(); at += 2) pairs.push_back(group.substr(at, 2));
    return is_time(pairs);
}
bool is_compact_timestamp(const Groups& g) { return g.size() == 2 && is_compact_date(g[0]) && is_compact_time(g[1]); }
// "2026 1215" or "2026 12151030": a year, then its month and day of two digits each read as one
// word, maybe with the time after them, as a recogniser may join the groups of "2026 12 15 10 30".
bool is_year_and_joined_day(const Groups& g) {
    if (g.size() != 2 || g[1].size() < 4) return false;
    const std::string_view time = g[1].substr(4);
    return is_date({g[0], g[1].substr(0, 2), g[1].substr(2, 2)}) && (time.empty() || is_compact_time(time));
}

// Each of `count` words from `first` as a single group of digits; none when one is anything else
// or the line ends first.
std::optional<Groups> single_groups(std::span<const std::string> words, std::size_t first, std::size_t count) {
    if (first + count > words.size()) return std::nullopt;
    Groups groups;
    for (std::size_t i = first; i < first + count; ++i) {
        const Groups word = digit_groups(words[i], {});
        if (word.size() != 1) return std::nullopt;
        groups.push_back(word.front());
    }
    return groups;
}

bool is_date_separator(char c) { return kDateSeparators.find(c) != std::string_view::npos; }

// How many words from `first` make a date that the recogniser cut at its separators ("2026", "-",
// "12", "-15" in a monospaced font): joined where a separator ends or begins a word; 0 when none do.
std::size_t cut_date_length(std::span<const std::string> words, std::size_t first) {
    std::string joined = words[first];
    for (std::size_t count = 2; count <= kMostCutDateWords && first + count <= words.size(); ++count) {
        const std::string& next = words[first + count - 1];
        if (joined.empty() || next.empty() || !(is_date_separator(joined.back()) || is_date_separator(next.front()))) {
            return 0;
        }
        joined += next;
        if (is_date(digit_groups(joined, kDateSeparators))) return count;
    }
    return 0;
}

// How many words from `first` are written as a date, a number counted within a year, or a date and
// a time without separators ("20261215 103000"): 0 to kMostCutDateWords.
std::size_t written_date_length(std::span<const std::string> words, std::size_t first) {
    const Groups word = digit_groups(words[first], kDateSeparators);
    if (is_date(word) || is_counted_within_a_year(word) || is_compact_timestamp(word)) return 1;
    if (const std::size_t cut = cut_date_length(words, first)) return cut;
    if (word.size() == 1 && is_compact_date(word.front())) {
        const auto time = single_groups(words, first + 1, 1);
        if (time && is_compact_time(time->front())) return 2;
    }
    const auto two = single_groups(words, first, 2);
    if (two && is_year_and_joined_day(*two)) return 2;
    const auto three = single_groups(words, first, 3);
    return three && is_date(*three) ? 3 : 0;
}

std::string joined_with_spaces(std::span<const std::string> words) {
    std::string joined;
    for (const std::string& word : words) joined.append(&word == words.data() ? "" : " ").append(word);
    return joined;
}

bool opens_a_phone(std::string_view word) {
    while (word.starts_with('(')) word.remove_prefix(1);
    return !word.empty() && kPhoneOpenings.find(word.front()) != std::string_view::npos;
}

// Whether the words of `run` are the number's groups, maybe some of them read as one word: every
// word but the last holds whole groups.
bool printed_in_groups(std::span<const std::string> run) {
    const auto whole_groups = [](const std::string& word) { return word.size() % kPrintedGroupSize == 0; };
    return std::ranges::all_of(run.first(run.size() - 1), whole_groups);
}

bool has_check_digits(model::PiiKind kind) {
    return kind == model::PiiKind::CreditCard || kind == model::PiiKind::MyNumber || kind == model::PiiKind::Iban;
}

// Whether a personal-data number runs through the date of `count` words from `first`: words that
// take in the whole date and a word beside it and read as a number that no date and time can be.
// That is a card, individual or account number printed in its groups of four whose check digits
// hold ("4111 2012 1130 1116", "2012 1130 5555", "DE48 2012 1130 5555 5555 55"), or a telephone
// number that opens before the date with a 0 or a + and takes the date's groups of digits as its own
// ("090 2012 1130", "Tel 03 1987 0630"). A phone's rule alone is too loose to tell: the groups of a
// date and a time ("2026 12 15 10 30") read as one.
bool number_runs_through(std::span<const std::string> words, std::size_t first, std::size_t count) {
    const std::size_t end = first + count;
    const bool in_digit_groups = single_groups(words, first, count).has_value();
    for (std::size_t begin = first - std::min(first, kMostNumberWords - count); begin <= first; ++begin) {
        for (std::size_t last = end; last <= std::min(words.size(), begin + kMostNumberWords); ++last) {
            if (begin == first && last == end) continue;
            const std::span<const std::string> run = words.subspan(begin, last - begin);
            const auto kind = classify_pii_token(joined_with_spaces(run));
            if (!kind) continue;
            if (has_check_digits(*kind) && printed_in_groups(run)) return true;
            if (*kind == model::PiiKind::Phone && begin < first && in_digit_groups && opens_a_phone(run.front())) {
                return true;
            }
        }
    }
    return false;
}

// How many words from `first` make a date through which no personal-data number runs: 0 to
// kMostCutDateWords.
std::size_t date_length(std::span<const std::string> words, std::size_t first) {
    const std::size_t length = written_date_length(words, first);
    return length > 0 && !number_runs_through(words, first, length) ? length : 0;
}

// Whether words from `first`, joined with spaces, read as personal data before a date begins among
// them.
bool number_begins(std::span<const std::string> words, std::size_t first) {
    std::string joined;
    for (std::size_t i = first; i < words.size() && i < first + kMostNumberWords; ++i) {
        if (date_length(words, i) > 0) return false;
        joined.append(i == first ? "" : " ").append(words[i]);
        if (classify_pii_token(joined)) return true;
    }
    return false;
}

// How many words from `first` make the time after a date: 0 to 3. The groups of a telephone number
// can read as a time too ("01 23 45" of "01 23 45 67 89"), so a time is taken only where what
// follows it is no such number: the longest time that a number follows ("10 30" before "03 1234
// 5678"); else none when the words from `first` are a number; else the longest time.
std::size_t time_length(std::span<const std::string> words, std::size_t first) {
    std::vector<std::size_t> times;  // longest first
    if (first < words.size()) {
        const Groups word = digit_groups(words[first], kTimeSeparators);
        if (is_time(word) || (word.size() == 1 && is_compact_time(word.front()))) times.push_back(1);
    }
    for (const std::size_t count : {std::size_t{3}, std::size_t{2}}) {
        if (const auto groups = single_groups(words, first, count); groups && is_time(*groups)) times.push_back(count);
    }
    for (const std::size_t time : times) {
        if (number_begins(words, first + time)) return time;
    }
    if (times.empty() || number_begins(words, first)) return 0;
    return times.front();
}

// A day as a calendar's grid shows it, without a leading zero: "01 02 03 04 05" is a telephone number.
std::optional<int> day_number(const std::string& word) {
    const Groups groups = digit_groups(word, {});
    if (groups.size() != 1 || groups.front().starts_with('0') || !counts_to(groups.front(), kDaysOfMonth)) {
        return std::nullopt;
    }
    return value_of(groups.front());
}

// Marks every run of kShortestWeek or more days, each one more than the one before.
void mark_weeks(std::span<const std::string> words, std::vector<bool>& plain) {
    for (std::size_t first = 0; first < words.size();) {
        std::size_t end = first + 1;
        if (const auto day = day_number(words[first])) {
            while (end < words.size() && day_number(words[end]) == *day + static_cast<int>(end - first)) ++end;
        }
        if (end - first >= kShortestWeek) std::fill(plain.begin() + first, plain.begin() + end, true);
        first = end;
    }
}

// Marks every run of one to kMostBookNumberWords words that, joined with spaces, reads as an
// ISBN-13, the longest first.
void mark_book_numbers(std::span<const std::string> words, std::vector<bool>& plain) {
    for (std::size_t first = 0; first < words.size();) {
        std::string joined;
        std::size_t length = 0;
        for (std::size_t count = 1; count <= kMostBookNumberWords && first + count <= words.size(); ++count) {
            joined.append(count == 1 ? "" : " ").append(words[first + count - 1]);
            if (is_isbn13(joined)) length = count;
        }
        std::fill(plain.begin() + first, plain.begin() + first + length, true);
        first += std::max<std::size_t>(length, 1);
    }
}

// Whether `label`, the text before a dotted number, names it a version: a version word, the
// letter "v" written onto the number ("v1.2.3.4"; alone it is as often a check mark that a
// recogniser read as a letter), or text that ends as the Japanese version label does.
bool names_version(std::string_view label, bool written_onto_number) {
    for (const std::string_view end : kVersionLabelEnds) {
        if (label.ends_with(end)) {
            label.remove_suffix(end.size());
            break;
        }
    }
    const auto is = [&](std::string_view word) { return util::equals_ignoring_ascii_case(label, word); };
    if (std::ranges::any_of(kVersionWords, is) || (written_onto_number && is(kVersionLetter))) return true;
    return std::ranges::any_of(kVersionEndings, [&](std::string_view ending) { return label.ends_with(ending); });
}

// An IPv4 address that no version reads as: its first part is kFirstPartNoVersionReaches or more.
bool only_an_address(std::string_view number) {
    return is_ipv4_address(number) && value_of(number.substr(0, number.find('.'))) >= kFirstPartNoVersionReaches;
}

// Marks every dotted number that a version label names: one written before it in its own word
// ("Ver.3.2.1.0") or in the words before it, however many the recogniser cut the label into.
void mark_version_numbers(std::span<const std::string> words, std::vector<bool>& plain) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t digit = word.find_first_of(kDigits);
        if (digit == std::string_view::npos) continue;
        const std::string_view number = word.substr(digit, word.find_last_of(kDigits) + 1 - digit);
        if (digit_groups(word.substr(digit), ".").size() < 2 || only_an_address(number)) continue;
        std::string label(word.substr(0, digit));
        plain[i] = names_version(label, true);
        for (std::size_t before = i; !plain[i] && before > 0 && i - before < kMostVersionLabelWords; --before) {
            label.insert(0, words[before - 1]);
            plain[i] = names_version(label, false);
        }
    }
}

}  // namespace

std::vector<bool> ordinary_number_words(std::span<const std::string> words) {
    std::vector<bool> plain(words.size(), false);
    const auto mark = [&](std::size_t first, std::size_t count) {
        std::fill(plain.begin() + first, plain.begin() + first + count, true);
        return first + count;
    };
    for (std::size_t i = 0; i < words.size();) {
        const std::size_t date = date_length(words, i);
        if (date == 0) {
            ++i;
            continue;
        }
        i = mark(i, date);
        i = mark(i, time_length(words, i));
    }
    mark_weeks(words, plain);
    mark_book_numbers(words, plain);
    mark_version_numbers(words, plain);
    return plain;
}

bool no_version_reads_as(std::string_view text) {
    const std::size_t digit = text.find_first_of(kDigits);
    return digit != std::string_view::npos &&
           only_an_address(text.substr(digit, text.find_last_of(kDigits) + 1 - digit));
}

}  // namespace zv::privacy
