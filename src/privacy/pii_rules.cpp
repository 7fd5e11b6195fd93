/*
 * Decides which kind of personal data one token is by trying fixed checks in turn, the first match
 * winning. The checks on card, individual and book numbers share a path: is_digit_group_text
 * admits the token, ascii_digits drops its separators, then the length and a weighted digit sum
 * decide. Their order matters, since one digit string can satisfy several rules.
 */
#include "privacy/pii_rules.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

// The prefixes of an ISBN-13, the book numbers of the EAN system.
constexpr std::array<std::string_view, 2> kBookNumberPrefixes = {"978", "979"};
constexpr std::size_t kBookNumberDigits = 13;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
int digit_value(char c) { return c - '0'; }

std::string ascii_digits(std::string_view text) {
    std::string digits;
    std::ranges::copy_if(text, std::back_inserter(digits), is_digit);
    return digits;
}

bool contains_unicode_whitespace(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::decode_utf8_at(text, i);
        if (c.valid && util::is_unicode_whitespace(c.code_point)) return true;
        i += c.length;
    }
    return false;
}

bool is_email(std::string_view token) {
    const std::string_view address = token.substr(0, token.find_last_not_of('.') + 1);
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || address.find('@', at + 1) != std::string_view::npos) return false;
    if (contains_unicode_whitespace(address)) return false;
    const std::string_view domain = address.substr(at + 1);
    const std::size_t last_dot = domain.rfind('.');
    if (last_dot == std::string_view::npos || domain.size() < 4) return false;
    const std::string_view top_label = domain.substr(last_dot + 1);
    return top_label.size() >= 2 && std::ranges::all_of(top_label, util::is_ascii_letter);
}

bool passes_luhn(std::string_view digits) {
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        int d = digit_value(*it);
        // Counted from the right, every second digit is doubled, the last one never; taking 9 from
        // a result above 9 equals adding its two digits, so 7 gives 14 and then 5.
        if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return sum % 10 == 0;
}

bool is_credit_card(std::string_view token) {
    if (!is_digit_group_text(token)) return false;
    const std::string digits = ascii_digits(token);
    return digits.size() >= 13 && digits.size() <= 19 && passes_luhn(digits);
}

bool is_phone(std::string_view token) {
    const auto allowed = [](char c) { return is_digit(c) || c == ' ' || c == '(' || c == ')' || c == '+' || c == '-'; };
    if (token.empty() || !std::ranges::all_of(token, allowed)) return false;
    // A bare run of digits is no telephone number: "03-1234-5678" passes with its 10 digits,
    // "0312345678" does not.
    const bool separated = token.find_first_of("-( ") != std::string_view::npos || token.front() == '+';
    const std::size_t digits = std::ranges::count_if(token, is_digit);
    return separated && digits >= 10 && digits <= 15;
}

bool is_ipv4_part(std::string_view part) {
    if (part.empty() || part.size() > 3) return false;
    if (part.front() == '+') part.remove_prefix(1);
    if (part.empty() || !std::ranges::all_of(part, is_digit)) return false;
    int value = 0;
    for (const char c : part) value = value * 10 + digit_value(c);
    return value <= 255;
}

}  // namespace

std::optional<model::PiiKind> classify_pii_token(std::string_view token) {
    using model::PiiKind;
    if (is_email(token)) return PiiKind::Email;
    if (is_iban(token)) return PiiKind::Iban;
    // Must stand before the card and telephone rules: thirteen digits fit the length of both, and
    // hyphens alone would make it a telephone number.
    if (is_isbn13(token)) return std::nullopt;
    if (is_credit_card(token)) return PiiKind::CreditCard;
    if (is_my_number(token)) return PiiKind::MyNumber;
    if (is_ipv4_address(token)) return PiiKind::IpAddress;
    if (is_phone(token)) return PiiKind::Phone;
    return std::nullopt;
}

bool is_iban(std::string_view text) {
    const std::string s = strip_ascii_whitespace(text);
    if (s.size() < 15 || s.size() > 34) return false;
    if (!is_capital(s[0]) || !is_capital(s[1]) || !is_digit(s[2]) || !is_digit(s[3])) return false;
    if (!std::ranges::all_of(s, util::is_ascii_alphanumeric)) return false;
    const std::string rearranged = s.substr(4) + s.substr(0, 4);
    int remainder = 0;
    for (const char c : rearranged) {
        if (is_digit(c)) {
            remainder = (10 * remainder + digit_value(c)) % 97;
        } else if (is_capital(c)) {
            // A letter counts as two digits, A as 10 up to Z as 35, so the remainder moves two
            // places. Reducing at each step keeps the value at 100 * 96 + 35 at most, where the
            // whole number would overflow.
            remainder = (100 * remainder + (c - 'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

bool is_ipv4_address(std::string_view text) {
    int parts = 0;
    for (std::size_t begin = 0;; ++parts) {
        const std::size_t dot = text.find('.', begin);
        // Without a further dot, dot - begin is a huge count that substr cuts at the end of the
        // text. A trailing dot leaves an empty last part, which fails.
        if (!is_ipv4_part(text.substr(begin, dot - begin))) return false;
        if (dot == std::string_view::npos) return parts + 1 == 4;
        begin = dot + 1;
    }
}

bool is_my_number(std::string_view text) {
    if (!is_digit_group_text(text)) return false;
    const std::string digits = ascii_digits(text);
    if (digits.size() != 12) return false;
    static constexpr std::array<int, 11> kWeights = {6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i) sum += kWeights[i] * digit_value(digits[i]);
    const int r = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which are no single digit, so both map to 0. For
    // "123456789018" the sum is 212, the remainder 3 and the check digit 8.
    const int check = r <= 1 ? 0 : 11 - r;
    return digit_value(digits[11]) == check;
}

bool is_isbn13(std::string_view text) {
    if (!is_digit_group_text(text)) return false;
    const std::string digits = ascii_digits(text);
    if (digits.size() != kBookNumberDigits ||
        std::ranges::none_of(kBookNumberPrefixes, [&](std::string_view p) { return digits.starts_with(p); })) {
        return false;
    }
    int sum = 0;
    // For "978-4-00-310101-8" the sum is 70, so it passes.
    for (std::size_t i = 0; i < digits.size(); ++i) sum += digit_value(digits[i]) * (i % 2 == 0 ? 1 : 3);
    return sum % 10 == 0;
}

bool is_digit_group_text(std::string_view text) {
    // all_of holds for an empty text, so any_of is what refuses it, and " - " too.
    return std::ranges::any_of(text, is_digit) &&
           std::ranges::all_of(text, [](char c) { return is_digit(c) || c == ' ' || c == '-'; });
}

std::string strip_ascii_whitespace(std::string_view text) {
    std::string out;
    std::ranges::copy_if(text, std::back_inserter(out),
                         [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r'; });
    return out;
}

}  // namespace zv::privacy
