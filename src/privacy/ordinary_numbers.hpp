#pragma once
// The words of a recognised line that read as dates, times, book numbers or versions. Their digits
// come in the same short groups as a telephone or card number's, or in the dotted parts of an IPv4
// address, but they are never personal data.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::privacy {

// For each word (trimmed and normalised), whether it belongs to a date with a four-digit year, in
// one word or three ("2026-12-15", "2026/12/15", "15.12.2026", "2026 12 15"), or to a number counted
// within such a year, the year and one group of up to six digits ("2026-000123"); to a time right
// after such a date ("10:30", "10-30", "10 30", with or without seconds) where no telephone or card
// number begins instead ("2026-12-15 01 23 45 67 89" is a date and a number); to a date and a time
// written without separators ("20261215 103000"); to the days of a calendar's week, three or more
// numbers without a leading zero, each one more than the one before ("14 15 16 17 18"); to an
// ISBN-13 written in one to six words ("978 4 00 310101 8"); or to a dotted number after a version
// label ("Version 1.4.2.0") that may be a version (an IPv4 address beginning with 100 or more is
// none). A date takes no word through which a personal-data number runs: a card or individual number
// printed in groups of four ("4111 2012 1130 1116"), or a telephone number that begins before it
// ("090 2012 1130").
std::vector<bool> ordinary_number_words(std::span<const std::string> words);

// Whether the number in `text`, from its first digit to its last, is an IPv4 address that no version
// reads as: its first part is 100 or more ("192.168.1.20"), where no count of major releases goes.
bool no_version_reads_as(std::string_view text);

}  // namespace zv::privacy
