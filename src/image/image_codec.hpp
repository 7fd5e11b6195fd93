#pragma once
// The picture codecs shared by capture, text recognition and export: PNG and JPEG in, PNG and JPEG
// out, and resampling. Errors are the codec's own message, for the caller to wrap in its text.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/rgba_image.hpp"
#include "util/result.hpp"

namespace zv::image {

// Pictures whose decoded RGBA buffer would be larger than this are refused before anything is
// allocated for them: a few bytes of header can declare gigapixels.
inline constexpr std::uint64_t kMaxDecodedImageBytes = 512ull * 1024 * 1024;

// PNG or JPEG, recognised by content, converted to 8-bit RGBA (opaque for JPEG). A PNG's pixels go
// into `storage`'s memory: handing in the last picture's pixels gives the next one of the same size
// its buffer without allocating or clearing it.
Result<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes,
                                            std::vector<std::uint8_t> storage = {});

// How many of a file's first bytes tell whether decode_image may read it.
inline constexpr std::size_t kPictureSignatureBytes = 8;

// Whether `start` (the first kPictureSignatureBytes of a file, or all of a shorter one) begins as a
// PNG or JPEG file begins: a file that does not is refused by decode_image whatever follows.
bool has_picture_signature(std::span<const std::uint8_t> start);

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size that a picture's header declares, read without decoding its pixels; fails as
// decode_image would for a picture that is no PNG or JPEG, whose header is damaged, or that is too
// large to decode.
Result<ImageSize, std::string> read_image_size(std::span<const std::uint8_t> bytes);

// 8-bit RGBA PNG (sub filter, fast DEFLATE, large pictures compressed in bands on several threads);
// the same pixels always give the same bytes.
Result<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image);

// Baseline JPEG at quality 75; the alpha channel is dropped, not composited.
Result<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image);

// Resampled with a triangle (bilinear) filter of support 1, widened by the ratio when shrinking so
// that every source pixel contributes. A zero target size gives an empty picture.
RgbaImage resize_triangle(const RgbaImage& image, std::uint32_t width, std::uint32_t height);

// The same filter for an enlargement, in 8-bit fixed point: every value within one of
// resize_triangle's, at a fraction of its cost, for pictures drawn into an export, where each
// magnifier may enlarge most of a screenshot. Writes the picture enlarged to width × height (each at
// least the picture's own) over `target` at (x, y), where it must fit.
void enlarge_bilinear(const RgbaImage& image, RgbaImage& target, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height);

}  // namespace zv::image
