#include "importer/psr_picture_part.hpp"

#include <algorithm>
#include <span>

#include "importer/import_texts.hpp"
#include "importer/text_scan.hpp"
#include "importer/too_large.hpp"
#include "util/base64.hpp"
#include "util/unicode_text.hpp"

namespace zv::importer {
namespace {

// Base64 is decoded in blocks of this many symbols (a multiple of 4). A pad can only be among the
// last four symbols, which the last block always holds.
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::string_view kCrlfBlankLine = "\r\n\r\n";
// What is kept of the text before for a blank line that may end in the next.
constexpr std::size_t kTailBytes = kCrlfBlankLine.size() - 1;

// The length of the Unicode white space character at `i` of `text`, or 0 where another begins.
std::size_t space_at(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) return byte == ' ' || (byte >= '\t' && byte <= '\r') ? 1 : 0;
    const util::Utf8Char c = util::decode_utf8_at(text, i);
    return c.valid && util::is_unicode_whitespace(c.code_point) ? c.length : 0;
}

// Calls `take` with each run of the text's characters between Unicode white space, until it fails.
// The text ends where a character ends.
template <typename Take>
Result<void, std::string> for_each_unspaced_run(std::string_view text, Take&& take) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t space = space_at(text, i);
        if (space == 0) continue;
        if (i > run) {
            if (auto taken = take(text.substr(run, i - run)); !taken) return taken;
        }
        i += space - 1;
        run = i + 1;
    }
    if (run < text.size()) return take(text.substr(run));
    return {};
}

}  // namespace

Result<void, std::string> PicturePartReader::add(std::string_view text) {
    if (after_bare_blank_line_) {
        if (const auto body = after_crlf_blank_line(text)) {
            start_again();
            return read_body(*body);
        }
    }
    return read_body(text);
}

Result<std::optional<PsrPicture>, std::string> PicturePartReader::finish() {
    if (body_ == Body::AfterDash) body_ = Body::Broken;  // a lone "-" at the part's end
    if (body_ != Body::Broken) {
        if (auto kept = keep(util::decode_base64_strict(symbols_)); !kept) return unexpected(std::move(kept).error());
    }
    const bool spooled = picture_.value_or(false);
    if (body_ == Body::Broken || decoded_ == 0) {
        if (spooled) spool_.drop_picture();
        return std::optional<PsrPicture>();
    }
    PsrPicture picture{std::move(location_), std::nullopt};
    if (spooled) picture.file = spool_.end_picture();
    return std::optional<PsrPicture>(std::move(picture));
}

// The body runs to its first "--", the next boundary line; a lone "-" in it is no Base64.
Result<void, std::string> PicturePartReader::read_body(std::string_view text) {
    if (text.empty() || body_ == Body::Ended || body_ == Body::Broken) return {};
    if (body_ == Body::AfterDash) {
        body_ = text.front() == '-' ? Body::Ended : Body::Broken;
        return {};
    }
    const auto dash = text.find('-');
    if (auto read = for_each_unspaced_run(text.substr(0, dash), [this](auto run) { return take_symbols(run); });
        !read) {
        return read;
    }
    if (dash == std::string_view::npos || body_ == Body::Broken) return {};
    if (dash + 1 == text.size()) {
        body_ = Body::AfterDash;
    } else {
        body_ = text[dash + 1] == '-' ? Body::Ended : Body::Broken;
    }
    return {};
}

Result<void, std::string> PicturePartReader::take_symbols(std::string_view run) {
    while (body_ == Body::Open && !run.empty()) {
        const std::size_t taken = std::min(run.size(), kBlock + 4 - symbols_.size());
        symbols_.append(run.substr(0, taken));
        run.remove_prefix(taken);
        if (symbols_.size() < kBlock + 4) continue;
        const std::string_view block = std::string_view(symbols_).substr(0, kBlock);
        if (contains(block, "=")) {
            body_ = Body::Broken;
            return {};
        }
        if (auto kept = keep(util::decode_base64_strict(block)); !kept) return kept;
        symbols_.erase(0, kBlock);
    }
    return {};
}

// The first bytes tell whether the picture is kept; one that is grows only to kMostPictureBytes.
Result<void, std::string> PicturePartReader::keep(const Result<std::vector<std::uint8_t>, std::string>& decoded) {
    if (!decoded) {
        body_ = Body::Broken;
        return {};
    }
    const std::span<const std::uint8_t> bytes = *decoded;
    if (bytes.empty()) return {};
    if (!picture_) {
        picture_ = image::has_picture_signature(bytes.first(std::min(bytes.size(), image::kPictureSignatureBytes)));
    }
    decoded_ += bytes.size();
    if (!*picture_) return {};
    if (decoded_ > kMostPictureBytes) {
        return unexpected(
            too_large(texts::kRecordingPicturesTooLarge, location_, texts::kPictureLimit, kMostPictureBytes));
    }
    return spool_.write(bytes);
}

std::optional<std::string_view> PicturePartReader::after_crlf_blank_line(std::string_view text) {
    // One that began in the text before ends within the first three characters of this one.
    const std::string joined = tail_ + std::string(text.substr(0, kTailBytes));
    if (const auto at = joined.find(kCrlfBlankLine); at != std::string::npos) {
        return text.substr(at + kCrlfBlankLine.size() - tail_.size());
    }
    if (const auto at = text.find(kCrlfBlankLine); at != std::string_view::npos) {
        return text.substr(at + kCrlfBlankLine.size());
    }
    const std::string seen = tail_ + std::string(text.substr(text.size() - std::min(text.size(), kTailBytes)));
    tail_ = seen.substr(seen.size() - std::min(seen.size(), kTailBytes));
    return std::nullopt;
}

void PicturePartReader::start_again() {
    if (picture_.value_or(false)) spool_.drop_picture();
    after_bare_blank_line_ = false;
    tail_.clear();
    body_ = Body::Open;
    symbols_.clear();
    picture_.reset();
    decoded_ = 0;
}

}  // namespace zv::importer
