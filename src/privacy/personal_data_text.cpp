#include "privacy/personal_data_text.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "privacy/personal_data.hpp"
#include "privacy/privacy_texts.hpp"
#include "privacy/word_tokens.hpp"
#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

// What an address cut by the ellipsis may hold before the cut, and what a number may.
constexpr std::string_view kAddressSigns = ".-_@+%";
constexpr std::string_view kNumberSigns = " -()+";

// Where a word, or a piece of personal data, lies in the text, in bytes.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::vector<TextSpan> words_of(std::string_view text) {
    std::vector<TextSpan> words;
    for (const std::string_view word : util::split_at_unicode_whitespace(text)) {
        const auto begin = static_cast<std::size_t>(word.data() - text.data());
        words.push_back({begin, begin + word.size()});
    }
    return words;
}

std::size_t characters(std::string_view text) { return util::first_characters(text, text.size()).characters; }

// The words laid out as a picture of the text would show them: one character cell each, one line
// one cell high, so that a single space keeps two pieces of an address together and more do not.
OcrWordLine as_line(std::string_view text, const std::vector<TextSpan>& words) {
    OcrWordLine line;
    double x = 0;
    std::size_t counted = 0;
    for (const TextSpan& word : words) {
        x += double(characters(text.substr(counted, word.begin - counted)));
        const std::string_view word_text = text.substr(word.begin, word.end - word.begin);
        const double width = double(characters(word_text));
        line.push_back({std::string(word_text), {x, 0, width, 1}});
        x += width;
        counted = word.end;
    }
    return line;
}

bool holds_letter_or_digit(std::string_view word) {
    std::string normalized;
    normalize_fullwidth_text(word, normalized);
    return std::ranges::any_of(normalized, util::is_ascii_alphanumeric);
}

// The finding without the words at its ends that hold no letter or digit: the "-" between a window's
// name and an address joins them in a picture, but in text it stays as a separator.
PersonalDataWords without_separators(PersonalDataWords found, std::string_view text,
                                     const std::vector<TextSpan>& words) {
    const auto separator = [&](std::size_t i) {
        return !holds_letter_or_digit(text.substr(words[i].begin, words[i].end - words[i].begin));
    };
    while (found.first < found.last && separator(found.first)) ++found.first;
    while (found.last > found.first && separator(found.last)) --found.last;
    return found;
}

// One character of a text: where it begins, and its ASCII form where it has one (a full-width digit
// reads as the digit), '\0' otherwise.
struct TextCharacter {
    std::size_t begin = 0;
    char ascii = '\0';
};

std::vector<TextCharacter> characters_of(std::string_view text) {
    std::vector<TextCharacter> found;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = util::decode_utf8_at(text, i).length;
        std::string normalized;
        normalize_fullwidth_text(text.substr(i, length), normalized);
        const bool ascii = normalized.size() == 1 && static_cast<unsigned char>(normalized[0]) < 0x80;
        found.push_back({i, ascii ? normalized[0] : '\0'});
        i += length;
    }
    return found;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_address_character(char c) {
    return util::is_ascii_alphanumeric(c) || (c != '\0' && kAddressSigns.find(c) != std::string_view::npos);
}
bool is_number_character(char c) {
    return is_digit(c) || (c != '\0' && kNumberSigns.find(c) != std::string_view::npos);
}

// Where the address or number that `before` ends with begins, when the ellipsis cut it there: an
// address from its first letter or digit, as far back as it holds an at sign, a number from its
// first digit. None when `before` ends with neither.
std::optional<std::size_t> cut_piece_start(std::string_view before) {
    const std::vector<TextCharacter> all = characters_of(before);
    const auto tail = [&](bool (*belongs)(char)) {
        std::size_t first = all.size();
        while (first > 0 && belongs(all[first - 1].ascii)) --first;
        return std::span(all).subspan(first);
    };
    const auto first_where = [](std::span<const TextCharacter> piece, bool (*wanted)(char)) {
        const auto found = std::ranges::find_if(piece, wanted, &TextCharacter::ascii);
        return found == piece.end() ? std::nullopt : std::optional(found->begin);
    };
    const auto address = tail(is_address_character);
    if (std::ranges::find(address, '@', &TextCharacter::ascii) != address.end()) {
        return first_where(address, util::is_ascii_alphanumeric);
    }
    return first_where(tail(is_number_character), is_digit);
}

// The addresses and numbers that detection finds among the words, without their separators.
std::vector<TextSpan> found_spans(std::string_view text) {
    const std::vector<TextSpan> words = words_of(text);
    std::vector<TextSpan> spans;
    for (const PersonalDataWords& found : find_personal_data_words(as_line(text, words))) {
        const PersonalDataWords shown = without_separators(found, text, words);
        spans.push_back({words[shown.first].begin, words[shown.last].end});
    }
    return spans;
}

// The found spans, and before each ellipsis outside them the piece that begins an address or a
// number: whatever was cut off there could have been its rest. A piece reaches back no further than
// the span before it. In text order.
std::vector<TextSpan> personal_data_spans(std::string_view text) {
    const std::vector<TextSpan> found = found_spans(text);
    std::vector<TextSpan> spans;
    std::size_t next = 0;
    for (std::size_t cut = text.find(kLabelEllipsis); cut != std::string_view::npos;
         cut = text.find(kLabelEllipsis, cut + kLabelEllipsis.size())) {
        while (next < found.size() && found[next].begin <= cut) spans.push_back(found[next++]);
        const std::size_t after = spans.empty() ? 0 : spans.back().end;
        if (after > cut) continue;  // the ellipsis lies inside a found span
        if (const auto start = cut_piece_start(text.substr(after, cut - after))) {
            spans.push_back({after + *start, cut});
        }
    }
    spans.insert(spans.end(), found.begin() + static_cast<std::ptrdiff_t>(next), found.end());
    return spans;
}

}  // namespace

std::string mask_personal_data_in_text(std::string_view text) {
    std::string masked;
    std::size_t copied = 0;
    for (const TextSpan& span : personal_data_spans(text)) {
        masked.append(text.substr(copied, span.begin - copied)).append(kMaskedTextMark);
        copied = span.end;
    }
    return masked.append(text.substr(copied));
}

std::vector<std::string> personal_data_in_text(std::string_view text) {
    std::vector<std::string> values;
    for (const TextSpan& span : personal_data_spans(text)) {
        values.emplace_back(text.substr(span.begin, span.end - span.begin));
    }
    return values;
}

}  // namespace zv::privacy
