#pragma once
// Small UTF-8 / UTF-16 helpers: white-space trimming, lossy and strict conversions.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::util {

// One character read from UTF-8 text.
struct Utf8Char {
    char32_t code_point;  // U+FFFD when invalid
    std::size_t length;   // bytes consumed: the sequence, or its maximal invalid prefix (at least 1)
    bool valid;
};

// The character that begins at byte `i` (< text.size()). An invalid sequence consumes its longest
// prefix that could still have begun a valid one, so each error yields exactly one replacement.
Utf8Char decode_utf8_at(std::string_view text, std::size_t i);

// The Unicode White_Space property (tab to carriage return, space, NEL, NBSP, the Unicode spaces,
// line and paragraph separators, ideographic space).
bool is_unicode_whitespace(char32_t c);

// `text` without Unicode white space at either end. Bytes that are not valid UTF-8 count as text.
std::string_view trim_unicode_whitespace(std::string_view text);

// The words of `text`: its runs between Unicode white space, in order. Bytes that are not valid
// UTF-8 count as text.
std::vector<std::string_view> split_at_unicode_whitespace(std::string_view text);

// `bytes` as UTF-8, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when `bytes` are valid UTF-8 throughout.
bool is_valid_utf8(std::string_view bytes);

// `text` when it has at most `max_bytes` bytes; else its longest beginning of whole characters that
// fits, followed by "…". For quoting outside values in messages without echoing all of them.
std::string shorten_text(std::string_view text, std::size_t max_bytes);

// The first `count` characters of `text` (an invalid sequence counting as one), or all of it, and
// how many characters that is.
struct CharacterPrefix {
    std::string_view text;
    std::size_t characters = 0;
};
CharacterPrefix first_characters(std::string_view text, std::size_t count);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t code_point);

// UTF-16 units as UTF-8; none when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8(std::span<const char16_t> units);

// UTF-8 text as UTF-16 units; invalid sequences become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

// UTF-8 text as Unicode scalar values; invalid sequences become U+FFFD.
std::u32string utf8_to_utf32(std::string_view text);

// Unicode scalar values as UTF-8.
std::string utf32_to_utf8(std::u32string_view text);

}  // namespace zv::util
