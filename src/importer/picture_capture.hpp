#pragma once
// A picture brought in by an import, made a capture: decoded by its content (which checks that it
// is a picture of a size the codecs take), re-encoded as PNG and staged under the capture's image
// file.

#include <cstdint>
#include <span>
#include <string>

#include "importer/imported_guide.hpp"
#include "model/capture.hpp"
#include "storage/staged_captures.hpp"
#include "util/result.hpp"

namespace zv::importer {

// What the pictures that one import stores may decode to in all: more than the screenshots of any
// real recording take (a recording of the most steps an import takes at 1920 x 1080, or some 2,000
// different screenshots of 3840 x 2160), and a bound on the work of a file of many small pictures
// that each unpack to a huge one. The pictures are decoded one after another, so this bounds time,
// not memory.
inline constexpr std::uint64_t kMaxDecodedImportBytes = std::uint64_t{64} << 30;

// Counts what the pictures of one import decode to, from each picture's header, before its pixels
// are decoded.
class DecodeBudget {
public:
    // Whether the picture still fits in what is left; it is then counted. A picture whose header
    // does not read counts nothing: decoding it fails before it takes any memory.
    bool take(std::span<const std::uint8_t> picture);

private:
    std::uint64_t used_ = 0;
};

struct PictureError {
    enum class Kind { Picture, Vault } kind;  // the picture could not be read, or not be stored
    std::string message;
};

Result<model::CaptureItem, PictureError> store_picture_as_capture(const ImportKind& kind,
                                                                  std::span<const std::uint8_t> picture,
                                                                  storage::StagedCaptures& staged);

}  // namespace zv::importer
