#include "importer/psr_mht.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <utility>

#include "importer/import_texts.hpp"
#include "importer/text_scan.hpp"
#include "importer/too_large.hpp"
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

// Where the part's body begins: after its first empty line of CRLFs, else of line feeds alone.
struct BodyStart {
    std::size_t at;
    bool after_bare_blank_line;
};
std::optional<BodyStart> body_start(std::string_view part) {
    if (const auto at = part.find("\r\n\r\n"); at != std::string_view::npos) return BodyStart{at + 4, false};
    if (const auto at = part.find("\n\n"); at != std::string_view::npos) return BodyStart{at + 2, true};
    return std::nullopt;
}

std::string header_value(std::string_view headers, std::string_view lower_name) {
    const auto at = find_ignoring_ascii_case(headers, lower_name);
    if (at == std::string_view::npos) return {};
    const auto value = headers.substr(at + lower_name.size());
    return std::string(util::trim_unicode_whitespace(value.substr(0, value.find_first_of("\r\n"))));
}

constexpr std::array<std::string_view, 2> kPageTypes = {"text/html", "text/xml"};
constexpr std::string_view kImageType = "image/";
constexpr std::string_view kBase64Mark = "base64";
// How far before the text not yet searched a mark may begin: the longest mark, but one character.
constexpr std::size_t kMarkOverlap = kPageTypes[0].size() - 1;
// How much of the text read last may be the beginning of a separator.
constexpr std::size_t kSeparatorOverlap = kPartSeparator.size() - 1;

bool mentions(std::string_view text, std::string_view lower_mark, std::size_t from) {
    return find_ignoring_ascii_case(text, lower_mark, from) != std::string_view::npos;
}

// Adds the marks that `text` holds from `from` on.
void find_marks(std::string_view text, std::size_t from, PartMarks& marks) {
    marks.page = marks.page || std::ranges::any_of(kPageTypes, [&](auto type) { return mentions(text, type, from); });
    marks.image = marks.image || mentions(text, kImageType, from);
    marks.base64 = marks.base64 || mentions(text, kBase64Mark, from);
}

// Where to search on for marks in a text searched up to `searched`: a mark may begin a little before.
std::size_t after_searched(std::size_t searched) { return searched > kMarkOverlap ? searched - kMarkOverlap : 0; }

// How much of a picture part's text that has come may be read: all but what may begin a separator,
// ending where a character ends.
std::size_t readable(std::string_view text) {
    if (text.size() <= kSeparatorOverlap) return 0;
    std::size_t end = text.size() - kSeparatorOverlap;
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
    return end;
}

std::string_view text_of(const std::vector<char>& held) { return {held.data(), held.size()}; }

std::string part_too_large() {
    return too_large(texts::kRecordingTextTooLarge, {}, texts::kPartLimit, kMostPagePartBytes);
}

std::string kept_too_large() {
    return too_large(texts::kRecordingTextTooLarge, {}, texts::kKeptTextLimit, kMostKeptBytes);
}

}  // namespace

bool KeptAllowance::take(std::size_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
}

bool PsrMhtReader::add(std::string_view piece) {
    if (!failure_.empty()) return false;
    // A separator that begins further back in what is held would have been found whole.
    const std::size_t held = pending_.size() - start_;
    const std::size_t from = held > kSeparatorOverlap ? held - kSeparatorOverlap : 0;
    append(piece);
    return read_pending(from, false);
}

Result<PsrDocument, std::string> PsrMhtReader::finish() {
    if (failure_.empty()) read_pending(0, true);
    pending_ = std::vector<char>();
    picture_.reset();
    if (!failure_.empty()) return unexpected(failure_);
    return std::move(document_);
}

bool PsrMhtReader::read_pending(std::size_t from, bool at_end) {
    bool reading = true;
    while (reading) {
        const std::string_view text = text_of(pending_).substr(start_);
        const auto separator = text.find(kPartSeparator, from);
        from = 0;
        const bool whole = separator != std::string_view::npos || at_end;
        const std::string_view part = text.substr(0, separator);
        if (picture_) {
            const std::size_t read = whole ? part.size() : readable(part);
            reading = read_picture(part.substr(0, read));
            start_ += read;
            if (!whole) break;
            reading = reading && end_picture();
        } else {
            find_marks(part, after_searched(searched_), pending_marks_);
            searched_ = part.size();
            const auto body = pending_marks_.picture() ? body_start(part) : std::nullopt;
            if (body) {
                reading = begin_picture(part.substr(0, body->at), body->after_bare_blank_line);
                start_ += body->at;
                continue;
            }
            if (!whole) {
                // Its end may be the beginning of the separator that ends it; the whole part is held
                // to its bound exactly when it is read.
                reading = part.size() <= kMostPagePartBytes + kSeparatorOverlap || stop(part_too_large());
                break;
            }
            reading = take_part(part);
            start_ += part.size();
        }
        if (separator == std::string_view::npos) break;
        start_ += kPartSeparator.size();
        searched_ = 0;
        pending_marks_ = {};
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
    return reading;
}

bool PsrMhtReader::take_part(std::string_view part) {
    if (!util::is_valid_utf8(part)) return stop(std::string(texts::kNotUtf8));
    if (part.size() > kMostPagePartBytes) return stop(part_too_large());
    if (!pending_marks_.page) return true;
    const bool kept =
        read_step_lines(part, document_.step_texts, kept_) && read_recorded_actions(part, [&](RecordedAction action) {
            const std::size_t room = sizeof(RecordedAction) + action.description.size() + action.screenshot_file.size();
            if (!kept_.take(room)) return false;
            document_.recorded_actions.push_back(std::move(action));
            return true;
        });
    return kept || stop(kept_too_large());
}

bool PsrMhtReader::begin_picture(std::string_view headers, bool after_bare_blank_line) {
    if (!util::is_valid_utf8(headers)) return stop(std::string(texts::kNotUtf8));
    picture_.emplace(header_value(headers, kLocationHeader), document_.picture_files, after_bare_blank_line);
    return true;
}

bool PsrMhtReader::read_picture(std::string_view text) {
    if (!util::is_valid_utf8(text)) return stop(std::string(texts::kNotUtf8));
    auto read = picture_->add(text);
    return read || stop(std::move(read).error());
}

bool PsrMhtReader::end_picture() {
    auto picture = picture_->finish();
    picture_.reset();
    if (!picture) return stop(std::move(picture).error());
    if (!*picture) return true;
    if (auto& file = (*picture)->file; file && settle_) {
        auto settled = settle_(document_.picture_files, *file);
        if (!settled) return stop(std::move(settled).error());
        file = *settled;
    }
    if (!kept_.take(sizeof(PsrPicture) + (*picture)->location.size())) return stop(kept_too_large());
    document_.pictures.push_back(std::move(**picture));
    return true;
}

void PsrMhtReader::append(std::string_view piece) {
    // The room grows as a vector's does, but never past what a part may hold and this piece, so
    // that a part refused for its size never took twice its bound.
    const std::size_t needed = pending_.size() + piece.size();
    if (needed > pending_.capacity()) {
        const std::size_t room = std::min(pending_.capacity() * 2, kMostPagePartBytes + piece.size());
        pending_.reserve(std::max(needed, room));
    }
    pending_.insert(pending_.end(), piece.begin(), piece.end());
}

bool PsrMhtReader::stop(std::string failure) {
    failure_ = std::move(failure);
    return false;
}

Result<PsrDocument, std::string> parse_psr_mht(std::string_view document) {
    std::error_code error;
    PsrMhtReader reader(std::filesystem::temp_directory_path(error));
    reader.add(document);
    return reader.finish();
}

}  // namespace zv::importer
