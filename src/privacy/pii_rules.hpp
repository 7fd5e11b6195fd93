#pragma once
// The fixed rules that tell personal data in one token of recognised text: e-mail addresses,
// telephone, card and Japanese individual numbers, IPv4 addresses and IBANs. No dictionary, no
// network: text patterns and check digits only.

#include <optional>
#include <string>
#include <string_view>

#include "model/capture.hpp"

namespace zv::privacy {

// The first kind whose rule holds, tried in the order e-mail, IBAN, card, individual number,
// IPv4, telephone; none when no rule holds. An ISBN-13 ("978-4-00-310101-8": 978 or 979 and its
// check digit) is a book's number, never a card or telephone number.
std::optional<model::PiiKind> classify_pii_token(std::string_view token);

// ISO 13616 with the ISO 7064 MOD 97-10 check; ASCII white space is ignored, small letters fail.
bool is_iban(std::string_view text);
// Four dot-separated decimal parts of 0 to 255, each 1 to 3 bytes, a leading "+" allowed.
bool is_ipv4_address(std::string_view text);
// Twelve digits in groups whose last one is the check digit of the Japanese individual number.
bool is_my_number(std::string_view text);
// A book's number: digit groups of thirteen digits, beginning 978 or 979, whose sum weighted 1, 3, 1,
// 3, ... is a multiple of ten.
bool is_isbn13(std::string_view text);
// Not empty, at least one ASCII digit, and nothing but ASCII digits, spaces and "-".
bool is_digit_group_text(std::string_view text);

// A copy without space, tab, line feed, form feed and carriage return (vertical tab and non-ASCII
// white space stay).
std::string strip_ascii_whitespace(std::string_view text);

}  // namespace zv::privacy
