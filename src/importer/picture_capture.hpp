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

struct PictureError {
    enum class Kind { Picture, Vault } kind;  // the picture could not be read, or not be stored
    std::string message;
};

Result<model::CaptureItem, PictureError> store_picture_as_capture(const ImportKind& kind,
                                                                  std::span<const std::uint8_t> picture,
                                                                  storage::StagedCaptures& staged);

}  // namespace zv::importer
