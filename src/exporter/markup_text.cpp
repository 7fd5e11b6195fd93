#include "exporter/markup_text.hpp"

#include <algorithm>
#include <cctype>

namespace zv::exporter {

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

void append_escaped_xml(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '\'') {
            out += "&apos;";
        } else {
            append_escaped_html(out, std::string_view(&c, 1));
        }
    }
}

std::string escape_xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_xml(out, text);
    return out;
}

std::string_view css_color_or(std::string_view color, std::string_view fallback) {
    constexpr std::size_t kHexDigits = 6;
    const bool valid = color.size() == kHexDigits + 1 && color.front() == '#' &&
                       std::all_of(color.begin() + 1, color.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    return valid ? color : fallback;
}

}  // namespace zv::exporter
