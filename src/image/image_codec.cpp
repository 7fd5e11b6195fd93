/*
 * Recognises pictures by their leading bytes and hands them to the matching PNG or JPEG reader,
 * and holds the size and buffer checks that go with the codecs. File names play no part in the
 * choice.
 */
#include "image/image_codec.hpp"

#include <algorithm>
#include <array>

#include "image/image_formats.hpp"
#include "image/image_texts.hpp"
#include "util/size_text.hpp"

namespace zv::image {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegStart = {0xFF, 0xD8, 0xFF};

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    // The length test comes first, so input shorter than the prefix, even empty, gives false
    // without being read past its end.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A signature longer than the advertised byte count could never match in has_picture_signature
// when a caller passes just that many bytes.
static_assert(kPngSignature.size() <= kPictureSignatureBytes && kJpegStart.size() <= kPictureSignatureBytes);

}  // namespace

bool fits_decode_limit(std::uint32_t width, std::uint32_t height) {
    // Divides the limit instead of multiplying the count, which could wrap 64 bits. The limit is
    // 134,217,728 pixels: 16384 x 8192 just fits, 16384 x 8193 does not.
    return pixel_count(width, height) <= kMaxDecodedImageBytes / 4;
}

std::string too_large_to_decode(std::uint32_t width, std::uint32_t height) {
    return std::string(texts::kImageTooLargePrefix) + std::to_string(width) + std::string(texts::kImageSizeBy) +
           std::to_string(height) + std::string(texts::kImageTooLargeLimit) + util::size_text(kMaxDecodedImageBytes) +
           std::string(texts::kImageTooLargeEnd);
}

std::optional<std::string> pixel_buffer_problem(const RgbaImage& image) {
    // Whole pixels only: a 2 x 2 picture with 15 bytes counts as 3 pixels and is reported, while
    // surplus bytes are accepted.
    if (image.pixels.size() / 4 < pixel_count(image.width, image.height)) {
        return std::string(texts::kPixelBufferTooShort);
    }
    return std::nullopt;
}

bool has_picture_signature(std::span<const std::uint8_t> start) {
    return starts_with(start, kPngSignature) || starts_with(start, kJpegStart);
}

Result<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> storage) {
    if (starts_with(bytes, kPngSignature)) return decode_png(bytes, std::move(storage));
    if (starts_with(bytes, kJpegStart)) return decode_jpeg(bytes);
    return unexpected(std::string(texts::kUnknownImageFormat));
}

Result<ImageSize, std::string> read_image_size(std::span<const std::uint8_t> bytes) {
    // Stays the answer if neither signature matches; the two differ in their first byte, so at
    // most one reader runs.
    Result<ImageSize, std::string> size = unexpected(std::string(texts::kUnknownImageFormat));
    if (starts_with(bytes, kPngSignature)) size = read_png_size(bytes);
    if (starts_with(bytes, kJpegStart)) size = read_jpeg_size(bytes);
    if (size && !fits_decode_limit(size->width, size->height)) {
        return unexpected(too_large_to_decode(size->width, size->height));
    }
    return size;
}

}  // namespace zv::image
