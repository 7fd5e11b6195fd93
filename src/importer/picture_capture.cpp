/*
 * Keeps a running total of decoded picture sizes and turns picture bytes into a staged PNG with
 * its capture row.
 */
#include "importer/picture_capture.hpp"

#include "image/captured_image.hpp"
#include "image/image_codec.hpp"
#include "importer/import_texts.hpp"
#include "storage/vault_error.hpp"

namespace zv::importer {

bool DecodeBudget::take(std::span<const std::uint8_t> picture) {
    const auto size = image::read_image_size(picture);
    if (!size) return true;
    // Widening the first factor makes the whole product 64-bit; 1920 x 1080 adds 8,294,400 bytes.
    // A refused picture stays counted, so later pictures with a readable size are refused too.
    used_ += std::uint64_t{size->width} * size->height * 4;
    return used_ <= kMaxDecodedImportBytes;
}

Result<model::CaptureItem, PictureError> store_picture_as_capture(const ImportKind& kind,
                                                                  std::span<const std::uint8_t> picture,
                                                                  storage::StagedCaptures& staged) {
    auto decoded = image::decode_image(picture);
    if (!decoded) return unexpected(PictureError{PictureError::Kind::Picture, std::move(decoded).error()});
    auto encoded = image::encode_capture_png(*decoded, std::string(kind.display_id));
    if (!encoded) return unexpected(PictureError{PictureError::Kind::Picture, std::move(encoded).error()});

    // Hash and dimensions come from the encoded result, not from the source bytes. The row is made
    // before storing because it supplies the file name to store under.
    auto row = new_imported_capture(kind, encoded->sha256, encoded->width, encoded->height);
    if (!row) return unexpected(PictureError{PictureError::Kind::Picture, std::string(texts::kRandomUnavailable)});
    if (auto stored = staged.store(row->image_file, encoded->png); !stored) {
        return unexpected(PictureError{PictureError::Kind::Vault, std::string(storage::message(stored.error()))});
    }
    return std::move(row).value();
}

}  // namespace zv::importer
