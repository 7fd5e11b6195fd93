#include "importer/psr_report.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "util/unicode_text.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kActionTag = "EachAction";
constexpr std::string_view kDescriptionTag = "Description";
constexpr std::string_view kScreenshotTag = "ScreenshotFileName";

constexpr std::array<std::pair<std::string_view, char>, 5> kNamedReferences = {{
    {"&amp;", '&'},
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&quot;", '"'},
    {"&apos;", '\''},
}};

// The character of a numeric reference ("#65;" or "#x41;" after the ampersand) and the reference's
// length, or a length of 0 when `text` does not begin with a valid one.
std::pair<char32_t, std::size_t> numeric_reference(std::string_view text) {
    const bool hex = text.starts_with("&#x");
    const std::size_t digits = hex ? 3 : 2;
    const auto end = text.find(';');
    if (!text.starts_with("&#") || end == std::string_view::npos || end == digits) return {0, 0};
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(text.data() + digits, text.data() + end, value, hex ? 16 : 10);
    const bool scalar = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    if (error != std::errc() || stop != text.data() + end || !scalar) return {0, 0};
    return {static_cast<char32_t>(value), end + 1};
}

// XML character and entity references decoded once; anything that is not one stays as written.
std::string decode_references(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        std::size_t used = 0;
        if (rest.front() == '&') {
            for (const auto& [name, c] : kNamedReferences) {
                if (rest.starts_with(name)) out.push_back(c), used = name.size();
            }
            if (used == 0) {
                const auto [code_point, length] = numeric_reference(rest);
                if (length > 0) util::append_utf8(out, code_point), used = length;
            }
        }
        if (used == 0) out.push_back(rest.front()), used = 1;
        i += used;
    }
    return out;
}

// Whether `text` continues a tag name after `at` (so "<EachActions" is not "<EachAction").
bool name_ends_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const char c = text[at];
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position of the next start tag named `name` at or after `from`, or npos.
std::size_t find_start_tag(std::string_view text, std::string_view name, std::size_t from) {
    const std::string open = "<" + std::string(name);
    for (auto at = text.find(open, from); at != std::string_view::npos; at = text.find(open, at + 1)) {
        if (name_ends_at(text, at + open.size())) return at;
    }
    return std::string_view::npos;
}

// The content of the first element named `name` in `element`, or nothing.
std::string child_text(std::string_view element, std::string_view name) {
    const auto start = find_start_tag(element, name, 0);
    if (start == std::string_view::npos) return {};
    const auto content = element.find('>', start);
    const auto end = element.find("</" + std::string(name) + ">", content);
    if (content == std::string_view::npos || end == std::string_view::npos) return {};
    const auto text = util::first_characters(element.substr(content + 1, end - content - 1), kLongestStepText).text;
    const std::string decoded = decode_references(text);
    return std::string(util::trim_unicode_whitespace(decoded));
}

}  // namespace

bool read_recorded_actions(std::string_view page, const std::function<bool(RecordedAction)>& keep) {
    const std::string end_tag = "</" + std::string(kActionTag) + ">";
    for (auto start = find_start_tag(page, kActionTag, 0); start != std::string_view::npos;) {
        const auto end = page.find(end_tag, start);
        if (end == std::string_view::npos) break;
        const auto element = page.substr(start, end - start);
        if (!keep({child_text(element, kDescriptionTag), child_text(element, kScreenshotTag)})) return false;
        start = find_start_tag(page, kActionTag, end + end_tag.size());
    }
    return true;
}

}  // namespace zv::importer
