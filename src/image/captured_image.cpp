/*
 * Turns RGBA pixels into PNG bytes, either bare for export or wrapped with hash, display and size
 * as a capture. The placeholder path builds a solid picture and sends it through the same capture
 * encoding, so both kinds of capture are hashed alike. Codec errors come back behind a prefix
 * naming the operation.
 */
#include "image/captured_image.hpp"

#include <algorithm>

#include "image/image_codec.hpp"
#include "image/image_formats.hpp"
#include "image/image_texts.hpp"
#include "util/sha256.hpp"

namespace zv::image {

Result<CapturedImage, std::string> encode_capture_png(const RgbaImage& image, std::string display_id) {
    auto png = encode_png(image);
    if (!png) return unexpected(std::string(texts::kCapturePngFailed) + png.error());
    // Hashed before the next line moves the bytes out; afterwards the buffer could be empty.
    std::string hash = util::sha256_hex(*png);
    return CapturedImage{std::move(*png), std::move(hash), std::move(display_id), image.width, image.height, 0, 0};
}

Result<std::vector<std::uint8_t>, std::string> encode_rgba_png(const RgbaImage& image) {
    auto png = encode_png(image);
    if (!png) return unexpected(std::string(texts::kExportPngFailed) + png.error());
    return std::move(*png);
}

Result<CapturedImage, std::string> make_placeholder_capture(std::uint32_t width, std::uint32_t height) {
    // Raises each side separately, so 0 x 300 keeps its height and only the width grows to the
    // minimum.
    RgbaImage image{std::max(width, kMinCaptureSide), std::max(height, kMinCaptureSide), {}};
    // The size comes from the caller; one that no picture we could decode reaches is refused.
    if (!fits_decode_limit(image.width, image.height)) {
        return unexpected(std::string(texts::kCapturePngFailed) + too_large_to_decode(image.width, image.height));
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    image.pixels.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        image.pixels.insert(image.pixels.end(), kPlaceholderColor.begin(), kPlaceholderColor.end());
    }
    return encode_capture_png(image, std::string(kFirstDisplayId));
}

}  // namespace zv::image
