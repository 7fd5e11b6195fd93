#include "privacy/damaged_reading.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "privacy/privacy_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {
namespace {

// A reading's characters per character that may differ from the name.
constexpr std::size_t kCharactersPerMisreading = 4;
// The most characters a reading of an icon's shape has.
constexpr std::size_t kMostIconCharacters = 2;

// The character as compared: case folded, and each group of look-alikes as one of them.
char32_t compared(char32_t c) {
    const auto folded = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    switch (folded) {
        case U'×': return U'x';
        case U'i':
        case U'1':
        case U'|': return U'l';
        case U'0': return U'o';
        case U'−':
        case U'‐':
        case U'–':
        case U'—': return U'-';
        default: return folded;
    }
}

std::u32string compared_text(std::string_view text) {
    std::u32string points = util::utf8_to_utf32(text);
    for (char32_t& c : points) c = compared(c);
    return points;
}

// Keys joined by "+" ("Ctrl+R", "Shift+Ctrl+N", a misread "Ctri+G") or a function key ("F5").
bool is_shortcut(std::string_view word) {
    const std::size_t plus = word.find('+', 1);
    if (plus != std::string_view::npos && plus + 1 < word.size()) return true;
    return word.size() >= 2 && word.size() <= 3 && word[0] == 'F' &&
           std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits without letters: a spin button's or a slider's value drawn beside the control's text.
bool is_value(std::string_view word) {
    bool digit = false;
    for (const char32_t c : util::utf8_to_utf32(word)) {
        if (u_isalpha(static_cast<UChar32>(c))) return false;
        digit = digit || u_isdigit(static_cast<UChar32>(c));
    }
    return digit;
}

bool is_beside_text(std::string_view word) { return is_shortcut(word) || is_value(word); }

// The fewest characters to change, add or remove to turn `part` into some stretch of `whole`.
std::size_t edits_to_stretch(const std::u32string& part, const std::u32string& whole) {
    // Row i holds, for each end j in `whole`, the edits that turn part[0, i) into a stretch ending there.
    std::vector<std::size_t> row(whole.size() + 1, 0);
    for (std::size_t i = 1; i <= part.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= whole.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (part[i - 1] == whole[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return *std::ranges::min_element(row);
}

bool matches_stretch(std::span<const std::string_view> words, const std::u32string& name) {
    std::string joined;
    for (std::string_view word : words) joined.append(joined.empty() ? "" : " ").append(word);
    const std::u32string part = compared_text(joined);
    return edits_to_stretch(part, name) <= part.size() / kCharactersPerMisreading;
}

std::string_view without_ellipsis(std::string_view reading) {
    const std::string_view trimmed = util::trim_unicode_whitespace(reading);
    if (!trimmed.ends_with(kLabelEllipsis)) return trimmed;
    return util::trim_unicode_whitespace(trimmed.substr(0, trimmed.size() - kLabelEllipsis.size()));
}

// A character of a script whose words can be one or two characters long.
bool writes_short_words(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(point, UCHAR_IDEOGRAPHIC)) return true;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(point, &status);
    return U_SUCCESS(status) && (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL);
}

// One or two letters or digits, with at most marks beside them, that are no word of the name. In a
// script of short words they may be a word of their own, and are taken for one where the name is
// written in such a script too; beside a name in other letters they are an icon's shape read in the
// guide's script.
bool is_icon_reading(std::string_view read, std::string_view named) {
    std::u32string characters;
    for (const char32_t c : util::utf8_to_utf32(read)) {
        if (u_isalnum(static_cast<UChar32>(c))) characters += c;
    }
    if (characters.empty() || characters.size() > kMostIconCharacters ||
        (std::ranges::any_of(characters, writes_short_words) &&
         std::ranges::any_of(util::utf8_to_utf32(named), writes_short_words))) {
        return false;
    }
    const std::u32string compared_reading = compared_text(read);
    return std::ranges::none_of(util::split_at_unicode_whitespace(named),
                                [&](std::string_view word) { return compared_text(word) == compared_reading; });
}

}  // namespace

bool reading_gives_way(std::string_view reading, std::string_view name) {
    const std::string_view named = util::trim_unicode_whitespace(name);
    if (named.empty()) return false;
    return is_damaged_reading(reading, name) || is_icon_reading(without_ellipsis(reading), named);
}

bool is_damaged_reading(std::string_view reading, std::string_view name) {
    const std::string_view named = util::trim_unicode_whitespace(name);
    const std::string_view read = without_ellipsis(reading);
    if (named.empty() || read.empty() || util::trim_unicode_whitespace(reading) == named) return false;
    const std::vector<std::string_view> words = util::split_at_unicode_whitespace(read);
    const std::u32string compared_name = compared_text(named);
    // Every way of setting aside shortcuts and values at the reading's ends, a word staying.
    const auto lead = static_cast<std::size_t>(std::ranges::find_if_not(words, is_beside_text) - words.begin());
    const auto trail =
        static_cast<std::size_t>(std::find_if_not(words.rbegin(), words.rend(), is_beside_text) - words.rbegin());
    for (std::size_t begin = 0; begin <= lead; ++begin) {
        for (std::size_t end = words.size(); end > begin && end + trail >= words.size(); --end) {
            if (matches_stretch(std::span(words).subspan(begin, end - begin), compared_name)) return true;
        }
    }
    return false;
}

}  // namespace zv::privacy
