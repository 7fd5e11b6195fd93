/*
 * Turns one recognised word into several candidate strings for later classification.
 * split_ocr_word_tokens first normalises the word, then strips its ends, and derives the other
 * candidates from that stripped form, so they all share the ASCII digits and dashes.
 */
#include "privacy/word_tokens.hpp"

#include <optional>
#include <span>

#include "privacy/privacy_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

std::optional<char32_t> fullwidth_replacement(char32_t c) {
    // Both ranges run in the same order, so the distance from the first character carries over:
    // '７' is 7 past '０' and becomes '7'.
    if (c >= U'０' && c <= U'９') return U'0' + (c - U'０');
    if (c >= U'Ａ' && c <= U'Ｚ') return U'A' + (c - U'Ａ');
    if (c >= U'ａ' && c <= U'ｚ') return U'a' + (c - U'ａ');
    switch (c) {
        case U'（': return U'(';
        case U'）': return U')';
        case U'＋': return U'+';
        case U'．': return U'.';
        case U'＠': return U'@';
        case U'－':
        // The long-vowel mark counts as a dash wherever it stands, so "データ" becomes "デ-タ".
        case U'ー':
        case U'\u2010':
        case U'\u2011':
        case U'\u2013':
        case U'\u2014':
        case U'\u2015':
        case U'\u2212': return U'-';
        case U'\u3000': return U' ';
        default: return std::nullopt;
    }
}

// Removes any of `affixes` from both ends of `text` until none is left there.
std::string_view strip_repeatedly(std::string_view text, std::span<const std::string_view> affixes) {
    // Another pass is needed after any removal, since it can expose an affix tried earlier: with
    // "(" then ".", the text ".(a" loses "." first and "(" only in the second pass. No affix may
    // be empty, as it would match without end.
    for (bool changed = true; changed;) {
        changed = false;
        for (const std::string_view affix : affixes) {
            while (!text.empty() && text.starts_with(affix)) text.remove_prefix(affix.size()), changed = true;
            while (!text.empty() && text.ends_with(affix)) text.remove_suffix(affix.size()), changed = true;
        }
    }
    return text;
}

}  // namespace

void normalize_fullwidth_text(std::string_view text, std::string& out) {
    // Enough for the whole text, as a replacement is one byte and never longer than what it
    // replaces.
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::decode_utf8_at(text, i);
        const auto replacement = c.valid ? fullwidth_replacement(c.code_point) : std::nullopt;
        if (replacement) {
            out.push_back(static_cast<char>(*replacement));
        } else {
            out.append(text.substr(i, c.length));
        }
        i += c.length;
    }
}

std::vector<std::string> split_ocr_word_tokens(std::string_view word) {
    std::string normalized;
    normalize_fullwidth_text(word, normalized);
    const std::string_view t = strip_repeatedly(normalized, kTokenPunctuation);

    std::vector<std::string> tokens;
    if (!t.empty()) tokens.emplace_back(t);
    // Each separator is looked for in the whole word and cut at its first occurrence. The
    // full-width colon is not normalised, so it needs its own entry: "ＴＥＬ：０３" gives "TEL：03", then
    // "03".
    for (const std::string_view separator : kLabelSeparators) {
        const std::size_t at = t.find(separator);
        if (at == std::string_view::npos) continue;
        const std::string_view after = util::trim_unicode_whitespace(t.substr(at + separator.size()));
        if (!after.empty()) tokens.emplace_back(after);
    }
    const std::string_view unbracketed = strip_repeatedly(t, kTokenBrackets);
    // Without brackets to remove, this would only repeat the first token.
    if (!unbracketed.empty() && unbracketed != t) tokens.emplace_back(unbracketed);
    return tokens;
}

}  // namespace zv::privacy
