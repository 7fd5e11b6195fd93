#pragma once
// A picture brought in by an import, made a capture: decoded by its content (which checks that it
// is a picture of a size the codecs take), re-encoded as PNG and staged under the capture's image
// file.

#include <cstdint>
#include <span>
#include <string>

#include "image/captured_image.hpp"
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

// The picture decoded by its content and encoded as a capture's PNG, with its hash and size.
Result<image::CapturedImage, PictureError> encode_imported_picture(const ImportKind& kind,
                                                                   std::span<const std::uint8_t> picture);

// Stages the encoded picture under the image file of a new capture row.
Result<model::CaptureItem, PictureError> stage_capture(const ImportKind& kind, const image::CapturedImage& encoded,
                                                       storage::StagedCaptures& staged);

// Both of the above.
Result<model::CaptureItem, PictureError> store_picture_as_capture(const ImportKind& kind,
                                                                  std::span<const std::uint8_t> picture,
                                                                  storage::StagedCaptures& staged);

}  // namespace zv::importer
