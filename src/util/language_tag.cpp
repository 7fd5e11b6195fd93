/*
 * Checks a tag in two stages: the lower-cased whole is looked up among the fixed exceptions, then
 * the tag is cut at its dashes and the pieces are matched either as private use alone or as the
 * general form. The general matcher walks the pieces once, left to right, with a single index that
 * moves past each optional part it recognises. The tag is well formed only when that walk, or a
 * private-use tail after it, uses up every piece.
 */
#include "util/language_tag.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "util/ascii.hpp"

namespace zv::util {
namespace {

// The irregular and regular grandfathered tags, which do not follow the general form.
constexpr std::array<std::string_view, 26> kGrandfathered = {
    "en-gb-oed",   "i-ami",  "i-bnn",  "i-default", "i-enochian", "i-hak",     "i-klingon",  "i-lux",     "i-mingo",
    "i-navajo",    "i-pwn",  "i-tao",  "i-tay",     "i-tsu",      "sgn-be-fr", "sgn-be-nl",  "sgn-ch-de", "art-lojban",
    "cel-gaulish", "no-bok", "no-nyn", "zh-guoyu",  "zh-hakka",   "zh-min",    "zh-min-nan", "zh-xiang",
};

// False for empty text, which the matcher relies on: a position past the last subtag reads as
// empty and so matches no optional part.
bool all_of(std::string_view s, bool (*test)(char)) { return !s.empty() && std::ranges::all_of(s, test); }
bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool alphanumeric(char c) { return alpha(c) || digit(c); }

bool sized(std::string_view s, std::size_t least, std::size_t most) { return s.size() >= least && s.size() <= most; }

// The views point into `tag`, which must outlive them. Adjacent, leading or trailing dashes give
// empty pieces: "en--US" becomes "en", "", "US".
std::vector<std::string_view> subtags_of(std::string_view tag) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto dash = tag.find('-', start);
        parts.push_back(tag.substr(start, dash == std::string_view::npos ? dash : dash - start));
        if (dash == std::string_view::npos) return parts;
        start = dash + 1;
    }
}

// "x" followed by one or more subtags of 1 to 8 letters or digits, from `at` to the end.
bool private_use_from(const std::vector<std::string_view>& parts, std::size_t at) {
    // A lone "x" is refused, since at least one subtag must follow it.
    if (at + 1 >= parts.size() || ascii_lowercase(parts[at]) != "x") return false;
    return std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(at) + 1, parts.end(),
                       [](std::string_view p) { return sized(p, 1, 8) && all_of(p, alphanumeric); });
}

// language ["-" script] ["-" region] *("-" variant) *("-" extension) ["-" privateuse]
bool language_tag(const std::vector<std::string_view>& parts) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < parts.size() ? parts[k] : std::string_view(); };
    // Two or three letters (with up to three extended language subtags), or four to eight.
    const std::string_view language = at(i++);
    if (!all_of(language, alpha) || !sized(language, 2, 8)) return false;
    if (language.size() <= 3) {
        for (int extlang = 0; extlang < 3 && all_of(at(i), alpha) && at(i).size() == 3; ++extlang) ++i;
    }
    if (all_of(at(i), alpha) && at(i).size() == 4) ++i;  // script
    if ((all_of(at(i), alpha) && at(i).size() == 2) || (all_of(at(i), digit) && at(i).size() == 3)) ++i;  // region
    for (;;) {  // variants
        const std::string_view v = at(i);
        if (!all_of(v, alphanumeric)) break;
        // Four characters need a leading digit: "1996" in "de-CH-1996" is a variant, while "abcd"
        // there is not and stops the loop.
        if (!(sized(v, 5, 8) || (v.size() == 4 && digit(v[0])))) break;
        ++i;
    }
    for (;;) {  // extensions: a singleton other than "x", then subtags of 2 to 8
        const std::string_view singleton = at(i);
        if (singleton.size() != 1 || !alphanumeric(singleton[0]) || ascii_lower(singleton[0]) == 'x') break;
        std::size_t j = i + 1;
        while (sized(at(j), 2, 8) && all_of(at(j), alphanumeric)) ++j;
        // A singleton with nothing after it fails the whole tag, as in "en-a" or "en-a-x-foo",
        // where "x" is too short to belong to "a".
        if (j == i + 1) return false;
        i = j;
    }
    return i == parts.size() || private_use_from(parts, i);
}

}  // namespace

bool is_well_formed_language_tag(std::string_view tag) {
    if (tag.empty()) return false;
    const std::string lower = ascii_lowercase(tag);
    // Looked up first because some of these fail the general form: "i-klingon" starts with a
    // one-letter language.
    if (std::ranges::find(kGrandfathered, lower) != kGrandfathered.end()) return true;
    const auto parts = subtags_of(tag);
    if (std::ranges::any_of(parts, [](std::string_view p) { return p.empty(); })) return false;
    return private_use_from(parts, 0) || language_tag(parts);
}

}  // namespace zv::util
