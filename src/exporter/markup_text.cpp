#include "exporter/markup_text.hpp"

#include <algorithm>
#include <cctype>

#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool xml_holds(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

void append_escaped_xml_character(std::string& out, char c, Apostrophe apostrophe) {
    if (c == '\'' && apostrophe == Apostrophe::Escaped) {
        out += "&apos;";
    } else {
        append_escaped_html(out, std::string_view(&c, 1));
    }
}

}  // namespace

void append_escaped_html(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_html(out, text);
    return out;
}

std::string xml_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = util::decode_utf8_at(text, i);
        if (!decoded.valid) {
            util::append_utf8(out, kReplacementCharacter);
        } else if (xml_holds(decoded.code_point)) {
            out.append(text.substr(i, decoded.length));
        }
        i += decoded.length;
    }
    return out;
}

void append_escaped_xml(std::string& out, std::string_view text, Apostrophe apostrophe) {
    for (const char c : xml_characters(text)) append_escaped_xml_character(out, c, apostrophe);
}

std::string escape_xml(std::string_view text, Apostrophe apostrophe) {
    std::string out;
    out.reserve(text.size());
    append_escaped_xml(out, text, apostrophe);
    return out;
}

std::string_view css_color_or(std::string_view color, std::string_view fallback) {
    constexpr std::size_t kHexDigits = 6;
    const bool valid = color.size() == kHexDigits + 1 && color.front() == '#' &&
                       std::all_of(color.begin() + 1, color.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    return valid ? color : fallback;
}

}  // namespace zv::exporter
