/*
 * Makes the two spellings of a picture's name, one for the file system and one for a link.
 * markdown_picture_stem() walks the stem by code points, so letters of several bytes stay whole,
 * while markdown_link_destination() works byte by byte. Neither keeps state between calls.
 */
#include "exporter/html/markdown_picture_names.hpp"

#include "util/ascii.hpp"
#include "util/sha256.hpp"
#include "util/text_bytes.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kReserved = "/\\:*?\"<>|";
constexpr std::size_t kHashDigits = 8;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_reserved(char32_t c) { return c < 0x80 && kReserved.find(static_cast<char>(c)) != std::string_view::npos; }

bool is_kept_in_links(char c) {
    return util::is_ascii_alphanumeric(c) || std::string_view("-._~/").find(c) != std::string_view::npos;
}

}  // namespace

std::string markdown_picture_stem(std::string_view stem) {
    std::string kept;
    bool replaced = false;
    bool leading_dots = true;
    for (std::size_t at = 0; at < stem.size();) {
        const auto read = util::decode_utf8_at(stem, at);
        // True only while every character so far was a dot: "..a" becomes "__a" plus the hash, but
        // the dot in "a.b" stays.
        const bool leading_dot = leading_dots && read.code_point == '.';
        if (!read.valid || is_control(read.code_point) || is_reserved(read.code_point) || leading_dot) {
            kept.push_back('_');
            replaced = true;
        } else {
            kept.append(stem.substr(at, read.length));
        }
        leading_dots = leading_dot;
        at += read.length;
    }
    // The hash covers the stem as given, not the replaced one, which is "a_b" for both "a:b" and
    // "a?b".
    if (replaced) kept.append("_").append(util::sha256_hex(util::text_bytes(stem)).substr(0, kHashDigits));
    return kept;
}

std::string markdown_link_destination(std::string_view path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || is_kept_in_links(c)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High half first: a space, 0x20, becomes "%20".
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0F]);
        }
    }
    return out;
}

}  // namespace zv::exporter
