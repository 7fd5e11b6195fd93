#pragma once
// A picture brought in by an import, stored as a capture: decoded by its content, re-encoded as PNG
// and stored encrypted under the capture's image file.

#include <cstdint>
#include <span>
#include <string>

#include "importer/imported_guide.hpp"
#include "model/capture.hpp"
#include "storage/open_vault.hpp"
#include "util/result.hpp"

namespace zv::importer {

struct PictureError {
    enum class Kind { Picture, Vault } kind;  // the picture could not be read, or not be stored
    std::string message;
};

Result<model::CaptureItem, PictureError> store_picture_as_capture(const ImportKind& kind,
                                                                  std::span<const std::uint8_t> picture,
                                                                  const storage::OpenVault& vault);

}  // namespace zv::importer
