#include "exporter/markup_text.hpp"

#include <algorithm>
#include <cctype>

#include "util/ascii.hpp"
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

bool is_ascii_punctuation(char c) { return c > ' ' && c < '\x7F' && !util::is_ascii_alphanumeric(c); }

// Whether the character at `i` of a one-line text would be read as a Markdown mark without a
// backslash. Marks that work only where a line starts are escaped at the text's start, where the
// writer may have put it; `digits` is the length of the run of digits the text starts with.
bool needs_backslash(std::string_view text, std::size_t i, std::size_t digits) {
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = i + 1 < text.size() ? text[i + 1] : ' ';
    switch (text[i]) {
        case '*':
        case '`':
        case '~': return true;  // emphasis, code and strikethrough, anywhere
        case '_':  // inside a word it marks nothing
            return !util::is_ascii_alphanumeric(before) || !util::is_ascii_alphanumeric(after);
        case '\\': return is_ascii_punctuation(after);  // it would hide the mark after it
        case '#': return i == 0 || before == ' ' || before == '\t';  // a heading, or the marks closing one
        case '(': return before == ']';  // a link's target
        case '[':                        // a link definition
        case '-':
        case '+':                        // a list
        case '=': return i == 0;         // a heading's underline
        case '.':
        case ')': return digits > 0 && i == digits;  // a numbered list
        default: return false;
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

std::string escape_markdown(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one blank for CR LF
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    const auto start = line.find_first_not_of(" \t");
    const std::string_view rest =
        start == std::string::npos ? std::string_view{} : std::string_view(line).substr(start);
    const auto digits = std::min(rest.find_first_not_of("0123456789"), rest.size());

    std::string out;
    out.reserve(rest.size() + rest.size() / 8);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        switch (rest[i]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                if (needs_backslash(rest, i, digits)) out += '\\';
                out += rest[i];
        }
    }
    return out;
}

std::string_view css_color_or(std::string_view color, std::string_view fallback) {
    constexpr std::size_t kHexDigits = 6;
    const bool valid = color.size() == kHexDigits + 1 && color.front() == '#' &&
                       std::all_of(color.begin() + 1, color.end(),
                                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    return valid ? color : fallback;
}

}  // namespace zv::exporter
