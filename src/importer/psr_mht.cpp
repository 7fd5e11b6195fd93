#include "importer/psr_mht.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "importer/import_texts.hpp"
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

// Each text counts its bytes and the room of its place in a list.
bool keep_text(std::string text, std::vector<std::string>& texts, KeptAllowance& kept) {
    if (!kept.take(sizeof(std::string) + text.size())) return false;
    texts.push_back(std::move(text));
    return true;
}

bool read_step_lines(std::string_view part, std::vector<std::string>& texts, KeptAllowance& kept) {
    for (std::size_t start = 0; start < part.size();) {
        const auto end = part.find('\n', start);
        const auto line = part.substr(start, end == std::string_view::npos ? end : end - start);
        if (auto text = step_text(util::first_characters(line, kLongestStepText).text)) {
            if (!keep_text(std::move(*text), texts, kept)) return false;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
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

constexpr std::array<std::string_view, 2> kPageTypes = {"text/html", "text/xml"};
constexpr std::string_view kImageType = "image/";
constexpr std::string_view kBase64Mark = "base64";
// How far before the text not yet searched a mark may begin: the longest mark, but one character.
constexpr std::size_t kMarkOverlap = kPageTypes[0].size() - 1;

bool mentions(std::string_view text, std::string_view lower_mark, std::size_t from) {
    return find_ignoring_ascii_case(text, lower_mark, from) != std::string_view::npos;
}

// Adds the marks that `text` holds from `from` on.
void find_marks(std::string_view text, std::size_t from, PartMarks& marks) {
    marks.page = marks.page || std::ranges::any_of(kPageTypes, [&](auto type) { return mentions(text, type, from); });
    marks.image = marks.image || mentions(text, kImageType, from);
    marks.base64 = marks.base64 || mentions(text, kBase64Mark, from);
}

PartMarks marks_of(std::string_view part) {
    PartMarks marks;
    find_marks(part, 0, marks);
    return marks;
}

// Where to search on for marks in a text searched up to `searched`: a mark may begin a little before.
std::size_t after_searched(std::size_t searched) { return searched > kMarkOverlap ? searched - kMarkOverlap : 0; }

// How much of a part with these marks is held: a picture part up to the largest picture, anything
// else up to the largest page.
std::size_t most_held_bytes(const PartMarks& marks) {
    return marks.picture() ? kMostPicturePartBytes : kMostPagePartBytes;
}

// Reads one part into the document, as far as what it gives fits in `kept`; false where it does not.
bool read_part(std::string_view part, const PartMarks& marks, PsrDocument& document, KeptAllowance& kept) {
    if (marks.page) {
        return read_step_lines(part, document.step_texts, kept) &&
               read_recorded_actions(part, [&](RecordedAction action) {
                   const std::size_t room =
                       sizeof(RecordedAction) + action.description.size() + action.screenshot_file.size();
                   if (!kept.take(room)) return false;
                   document.recorded_actions.push_back(std::move(action));
                   return true;
               });
    }
    if (!marks.picture()) return true;
    auto picture = read_picture(part);
    if (!picture) return true;
    if (!kept.take(sizeof(PsrPicture) + picture->location.size())) return false;
    document.pictures.push_back(std::move(*picture));
    return true;
}

std::string_view text_of(const std::vector<char>& held) { return {held.data(), held.size()}; }

// What refuses a part, or what it gave, for its size.
std::string_view too_large(const PartMarks& marks) {
    return marks.picture() ? texts::kRecordingPicturesTooLarge : texts::kRecordingTextTooLarge;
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

bool KeptAllowance::take(std::size_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
}

PsrDocument parse_psr_mht(std::string_view document) {
    PsrDocument parsed;
    KeptAllowance unbounded(std::numeric_limits<std::size_t>::max());
    const auto read = [&](std::string_view part) { return read_part(part, marks_of(part), parsed, unbounded); };
    read(document.substr(read_whole_parts(document, 0, read)));
    return parsed;
}

bool PsrMhtReader::add(std::string_view piece) {
    if (!failure_.empty()) return false;
    const auto read = [this](std::string_view part) {
        // The part held so far has been searched for its marks already, up to searched_.
        const bool held = part.data() == pending_.data();
        return take(part, held ? pending_marks_ : PartMarks{}, held ? searched_ : 0);
    };
    if (pending_.empty()) {
        const std::size_t rest = read_whole_parts(piece, 0, read);
        if (!failure_.empty()) return false;
        append(piece.substr(rest));
        return within_bound();
    }
    // A "Content-Type:" that begins further back in pending_ would have been found whole.
    const std::size_t searched =
        pending_.size() < kPartSeparator.size() ? 0 : pending_.size() - kPartSeparator.size() + 1;
    append(piece);
    const std::size_t rest = read_whole_parts(text_of(pending_), searched, read);
    if (!failure_.empty()) return false;
    if (rest > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(rest));
        searched_ = 0;
        pending_marks_ = {};
    }
    return within_bound();
}

Result<PsrDocument, std::string> PsrMhtReader::finish() {
    if (failure_.empty()) take(text_of(pending_), pending_marks_, searched_);
    pending_ = std::vector<char>();
    if (!failure_.empty()) return unexpected(std::string(failure_));
    return std::move(document_);
}

bool PsrMhtReader::take(std::string_view part, PartMarks marks, std::size_t searched) {
    if (!util::is_valid_utf8(part)) return stop(texts::kNotUtf8);
    find_marks(part, after_searched(searched), marks);
    if (part.size() > most_held_bytes(marks) || !read_part(part, marks, document_, kept_)) {
        return stop(too_large(marks));
    }
    return true;
}

void PsrMhtReader::append(std::string_view piece) {
    // The room grows as a vector's does, but never past what the part may hold and this piece, so
    // that a part refused for its size never took twice its bound.
    const std::size_t needed = pending_.size() + piece.size();
    if (needed > pending_.capacity()) {
        const std::size_t room = std::min(pending_.capacity() * 2, most_held_bytes(pending_marks_) + piece.size());
        pending_.reserve(std::max(needed, room));
    }
    pending_.insert(pending_.end(), piece.begin(), piece.end());
}

bool PsrMhtReader::within_bound() {
    find_marks(text_of(pending_), after_searched(searched_), pending_marks_);
    searched_ = pending_.size();
    // Its end may be the beginning of the separator that ends it; the whole part is held to its
    // bound exactly when it is read.
    const std::size_t most = most_held_bytes(pending_marks_) + kPartSeparator.size() - 1;
    return pending_.size() <= most || stop(too_large(pending_marks_));
}

bool PsrMhtReader::stop(std::string_view failure) {
    failure_ = failure;
    return false;
}

}  // namespace zv::importer
