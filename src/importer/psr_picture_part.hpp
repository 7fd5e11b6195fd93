#pragma once
// The body of a picture part of a step-recorder document, read as it arrives: its Base64 is decoded
// a block at a time, and the picture is kept in the spool when its first bytes show a picture the
// import decodes. A body that does not is only checked to be Base64, and held nowhere: all it gives
// is its place among the pictures, so that the pictures after it keep theirs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/image_codec.hpp"
#include "importer/picture_spool.hpp"
#include "util/result.hpp"

namespace zv::importer {

struct PsrPicture {
    std::string location;                // the part's Content-Location, empty when it has none
    std::optional<SpooledPicture> file;  // the decoded file; none when it is no picture the import decodes
};

// The most a picture's file may take: an honest screenshot of the largest screen the import decodes
// (kMaxDecodedImageBytes, some 134 million pixels) as the recorder saves it, in JPEG at under 2 bits
// a pixel; an 8K screen's at 8 bits a pixel fits as well, more than any JPEG of a screen takes.
inline constexpr std::uint64_t kMostPictureBytes = image::kMaxDecodedImageBytes / 4 * 2 / 8;

class PicturePartReader {
public:
    // The body begins after the part's first blank line; `after_bare_blank_line` says that it was
    // one of line feeds alone, which a blank line of CRLFs later in the part overrides, as it would
    // for the part read whole.
    PicturePartReader(std::string location, PictureSpool& spool, bool after_bare_blank_line)
        : location_(std::move(location)), spool_(spool), after_bare_blank_line_(after_bare_blank_line) {}

    // Reads more of the part, `text` ending at a character's end. Fails once the picture passes
    // kMostPictureBytes, or cannot be kept.
    Result<void, std::string> add(std::string_view text);
    // At the part's end: the picture, with or without its file; none when the body is no Base64 or
    // empty.
    Result<std::optional<PsrPicture>, std::string> finish();

private:
    enum class Body { Open, AfterDash, Ended, Broken };

    Result<void, std::string> read_body(std::string_view text);
    Result<void, std::string> take_symbols(std::string_view run);
    Result<void, std::string> keep(const Result<std::vector<std::uint8_t>, std::string>& decoded);
    // The text after the first blank line of CRLFs, if `text` (following what came before) holds it.
    std::optional<std::string_view> after_crlf_blank_line(std::string_view text);
    void start_again();

    std::string location_;
    PictureSpool& spool_;
    bool after_bare_blank_line_;
    std::string tail_;         // the last characters seen while a blank line of CRLFs may still come
    Body body_ = Body::Open;
    std::string symbols_;      // Base64 not yet decoded: less than a block besides the last group
    std::optional<bool> picture_;  // whether the first bytes show a picture; unknown before any
    std::uint64_t decoded_ = 0;
};

}  // namespace zv::importer
