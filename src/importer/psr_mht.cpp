#include "importer/psr_mht.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "importer/text_scan.hpp"
#include "util/ascii.hpp"
#include "util/base64.hpp"
#include "util/unicode_text.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kPartSeparator = "Content-Type:";
constexpr std::string_view kLocationHeader = "content-location:";

// What marks a line of a page as a step line.
constexpr std::array<std::string_view, 3> kStepLineMarks = {"<p", "Step", "ステップ"};

// The four entities decoded in step lines, in this order (so "&amp;lt;" gives "&lt;").
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kStepLineEntities = {{
    {"&nbsp;", " "},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&amp;", "&"},
}};

// Texts of two bytes or fewer ("OK") are navigation, not steps; one Japanese character is kept.
constexpr std::size_t kShortestStepText = 3;

// The line's characters outside "<" ... ">"; both signs are dropped, an unclosed "<" drops the rest.
std::string without_tags(std::string_view line) {
    std::string text;
    bool inside = false;
    for (const char c : line) {
        if (c == '<') {
            inside = true;
        } else if (c == '>') {
            inside = false;
        } else if (!inside) {
            text.push_back(c);
        }
    }
    return text;
}

std::optional<std::string> step_text(std::string_view raw_line) {
    const std::string_view line = util::trim_unicode_whitespace(raw_line);
    if (std::ranges::none_of(kStepLineMarks, [&](std::string_view mark) { return contains(line, mark); })) {
        return std::nullopt;
    }
    std::string text = without_tags(line);
    for (const auto& [entity, replacement] : kStepLineEntities) text = replace_all(text, entity, replacement);
    const std::string_view trimmed = util::trim_unicode_whitespace(text);
    if (trimmed.size() < kShortestStepText) return std::nullopt;
    return std::string(trimmed);
}

void read_step_lines(std::string_view part, std::vector<std::string>& texts) {
    for (std::size_t start = 0; start < part.size();) {
        const auto end = part.find('\n', start);
        if (auto text = step_text(part.substr(start, end == std::string_view::npos ? end : end - start))) {
            texts.push_back(std::move(*text));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// Where the part's body begins: after its first empty line, CRLF or LF alone.
std::optional<std::size_t> body_start(std::string_view part) {
    for (const std::string_view blank_line : {"\r\n\r\n", "\n\n"}) {
        if (const auto at = part.find(blank_line); at != std::string_view::npos) return at + blank_line.size();
    }
    return std::nullopt;
}

std::string header_value(std::string_view headers, std::string_view lower_name) {
    const auto at = find_ignoring_ascii_case(headers, lower_name);
    if (at == std::string_view::npos) return {};
    const auto value = headers.substr(at + lower_name.size());
    return std::string(util::trim_unicode_whitespace(value.substr(0, value.find_first_of("\r\n"))));
}

// Calls `keep` with each run of the text's characters between Unicode white space.
template <typename Keep>
void for_each_unspaced_run(std::string_view text, Keep&& keep) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::decode_utf8_at(text, i);
        if (c.valid && util::is_unicode_whitespace(c.code_point)) {
            if (i > run) keep(text.substr(run, i - run));
            run = i + c.length;
        }
        i += c.length;
    }
    if (run < text.size()) keep(text.substr(run));
}

// Base64 wrapped in lines, decoded as if its white space had been removed first, without making
// that copy of what can be most of the document: the symbols are decoded in blocks as they come.
// A pad can only be among the last four symbols, which the last block always holds.
std::optional<std::vector<std::uint8_t>> decode_wrapped_base64(std::string_view body) {
    constexpr std::size_t kBlock = 64 * 1024;  // a multiple of 4 symbols
    std::vector<std::uint8_t> bytes;
    bytes.reserve(body.size() / 4 * 3);  // the most the symbols among the body's bytes decode to
    std::string pending;
    bool valid = true;
    const auto decode = [&](std::string_view symbols) {
        auto decoded = util::decode_base64_strict(symbols);
        if (!decoded) return false;
        bytes.insert(bytes.end(), decoded->begin(), decoded->end());
        return true;
    };
    for_each_unspaced_run(body, [&](std::string_view run) {
        while (valid && !run.empty()) {
            const std::size_t taken = std::min(run.size(), kBlock + 4 - pending.size());
            pending.append(run.substr(0, taken));
            run.remove_prefix(taken);
            if (pending.size() < kBlock + 4) continue;
            const std::string_view block = std::string_view(pending).substr(0, kBlock);
            valid = !contains(block, "=") && decode(block);
            pending.erase(0, kBlock);
        }
    });
    if (!valid || !decode(pending)) return std::nullopt;
    return bytes;
}

std::optional<PsrPicture> read_picture(std::string_view part) {
    const auto start = body_start(part);
    if (!start) return std::nullopt;
    std::string_view body = part.substr(*start);
    body = body.substr(0, body.find("--"));  // the next boundary line
    auto bytes = decode_wrapped_base64(body);
    if (!bytes || bytes->empty()) return std::nullopt;
    return PsrPicture{header_value(part.substr(0, *start), kLocationHeader), std::move(bytes).value()};
}

bool mentions(std::string_view part, std::string_view lower_text) {
    return find_ignoring_ascii_case(part, lower_text) != std::string_view::npos;
}

void read_part(std::string_view part, PsrDocument& document) {
    if (mentions(part, "text/html") || mentions(part, "text/xml")) {
        read_step_lines(part, document.step_texts);
        for (auto& action : read_recorded_actions(part)) document.recorded_actions.push_back(std::move(action));
    } else if (mentions(part, "image/") && mentions(part, "base64")) {
        if (auto picture = read_picture(part)) document.pictures.push_back(std::move(*picture));
    }
}

// Calls `read` with each part of `text` (which begins a part) that a following "Content-Type:"
// shows whole, looking for one from `from` on, until `read` returns false; returns where the rest of
// `text` begins.
template <typename Read>
std::size_t read_whole_parts(std::string_view text, std::size_t from, Read&& read) {
    std::size_t start = 0;
    for (auto next = text.find(kPartSeparator, from); next != std::string_view::npos;
         next = text.find(kPartSeparator, start)) {
        if (!read(text.substr(start, next - start))) break;
        start = next + kPartSeparator.size();
    }
    return start;
}

}  // namespace

PsrDocument parse_psr_mht(std::string_view document) {
    PsrDocument parsed;
    const auto read = [&](std::string_view part) {
        read_part(part, parsed);
        return true;
    };
    read(document.substr(read_whole_parts(document, 0, read)));
    return parsed;
}

bool PsrMhtReader::add(std::string_view piece) {
    if (!utf8_) return false;
    const auto read = [this](std::string_view part) { return take(part); };
    if (pending_.empty()) {
        pending_.assign(piece.substr(read_whole_parts(piece, 0, read)));
    } else {
        // A "Content-Type:" that begins further back in pending_ would have been found whole.
        const std::size_t searched =
            pending_.size() < kPartSeparator.size() ? 0 : pending_.size() - kPartSeparator.size() + 1;
        pending_.append(piece);
        pending_.erase(0, read_whole_parts(pending_, searched, read));
    }
    return utf8_;
}

std::optional<PsrDocument> PsrMhtReader::finish() {
    take(pending_);
    pending_ = std::string();
    if (!utf8_) return std::nullopt;
    return std::move(document_);
}

bool PsrMhtReader::take(std::string_view part) {
    if (utf8_ && !util::is_valid_utf8(part)) utf8_ = false;
    if (utf8_) read_part(part, document_);
    return utf8_;
}

}  // namespace zv::importer
