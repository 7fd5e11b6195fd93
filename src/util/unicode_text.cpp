/*
 * Decodes and encodes UTF-8 one character at a time and builds trimming, splitting, shortening and
 * conversion on that. The functions that scan UTF-8 get their steps from decode_utf8_at(), whose
 * length is at least 1, so their loops end on malformed input too. Conversions from UTF-16 and
 * UTF-32 write through append_utf8(). The string views returned point into the caller's text and
 * are valid only as long as it is.
 */
#include "util/unicode_text.hpp"

namespace zv::util {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// Reads s[i] without a check, so `i` must be below the size. Each further byte adds six bits: E2
// 82 AC gives 0x02, then 0x82, then 0x20AC, with length 3.
Utf8Char decode_utf8_at(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1, true};

    std::size_t need = 0;
    char32_t cp = 0;
    // Only the second byte ever has a narrower range; later ones take 80 to BF.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, cp = lead & 0x0F;
        // E0 followed by less than A0 would be an overlong form of a code point below U+0800. F0
        // below 90 is the same case for U+10000.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3, cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point.
        if (lead == 0xF4) hi = 0x8F;
    } else {
        // A stray continuation byte, C0 or C1 (overlong forms of ASCII), or F5 and above (past
        // U+10FFFF).
        return {kReplacement, 1, false};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        const bool in_range =
            i + k < s.size() && byte(i + k) >= (k == 1 ? lo : 0x80) && byte(i + k) <= (k == 1 ? hi : 0xBF);
        // The offending byte is not consumed, as it may begin a character itself: in E2 82 41 the
        // error has length 2 and the 41 is read next as "A".
        if (!in_range) return {kReplacement, k, false};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return {cp, need + 1, true};
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {  // most of any text this checks
            ++i;
            continue;
        }
        const Utf8Char c = decode_utf8_at(bytes, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

// The mark comes on top of `max_bytes`. With a limit of 2, "aéb" keeps only "a", because the two
// bytes of "é" would end at 3.
std::string shorten_text(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + decode_utf8_at(text, end).length;
        if (next > max_bytes) break;
        end = next;
    }
    return std::string(text.substr(0, end)) + "…";
}

CharacterPrefix first_characters(std::string_view text, std::size_t count) {
    CharacterPrefix prefix;
    std::size_t end = 0;
    for (; prefix.characters < count && end < text.size(); ++prefix.characters) {
        end += decode_utf8_at(text, end).length;
    }
    prefix.text = text.substr(0, end);
    return prefix;
}

// Does not check `cp`: the caller must pass a scalar value. U+00E9 takes the two-byte form, C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_unicode_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
    // begin == text.size() means that no text has been seen yet. If it stays so, end is still 0
    // and the result is empty.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char d = decode_utf8_at(text, i);
        if (!(d.valid && is_unicode_whitespace(d.code_point))) {
            if (begin == text.size()) begin = i;
            // Moves on with each character that is not white space, so inner spaces stay: " a b "
            // ends with begin 1 and end 4.
            end = i + d.length;
        }
        i += d.length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

std::vector<std::string_view> split_at_unicode_whitespace(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8_at(text, i);
        if (c.valid && is_unicode_whitespace(c.code_point)) {
            // In a run of white space `i` equals `begin`, so no empty word is added.
            if (i > begin) words.push_back(text.substr(begin, i - begin));
            begin = i + c.length;
        }
        i += c.length;
    }
    if (begin < text.size()) words.push_back(text.substr(begin));
    return words;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char d = decode_utf8_at(bytes, i);
        // Tests `valid`, not the code point, since U+FFFD may also stand correctly encoded in the
        // input.
        if (d.valid) {
            out.append(bytes.substr(i, d.length));
        } else {
            append_utf8(out, kReplacement);
        }
        i += d.length;
    }
    return out;
}

std::optional<std::string> utf16_to_utf8(std::span<const char16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (is_high_surrogate(u)) {
            if (i + 1 == units.size() || !is_low_surrogate(units[i + 1])) return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            append_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (is_low_surrogate(u)) {
            return std::nullopt;
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a unit takes at least one byte, and a surrogate pair comes from four.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char d = decode_utf8_at(text, i);
        if (d.code_point >= 0x10000) {
            const char32_t v = d.code_point - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(d.code_point));
        }
        i += d.length;
    }
    return out;
}

std::u32string utf8_to_utf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char d = decode_utf8_at(text, i);
        out.push_back(d.code_point);
        i += d.length;
    }
    return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

}  // namespace zv::util
