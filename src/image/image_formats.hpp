#pragma once
// The per-format halves of the picture codecs, behind decode_image and the encoders.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/image_codec.hpp"
#include "image/rgba_image.hpp"
#include "util/result.hpp"

namespace zv::image {

// Width x height in 64 bits: two 32-bit factors cannot wrap it.
inline std::uint64_t pixel_count(std::uint32_t width, std::uint32_t height) {
    return static_cast<std::uint64_t>(width) * height;
}

// Whether a picture of this size may be decoded (see kMaxDecodedImageBytes).
bool fits_decode_limit(std::uint32_t width, std::uint32_t height);
// The refusal of a picture of this size that does not fit, naming its size and the limit.
std::string too_large_to_decode(std::uint32_t width, std::uint32_t height);

// The encoders' check that the buffer holds every pixel the size promises; the message if not.
std::optional<std::string> pixel_buffer_problem(const RgbaImage& image);

// `storage` as decode_image takes it.
Result<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> storage);
Result<RgbaImage, std::string> decode_jpeg(std::span<const std::uint8_t> bytes);
Result<ImageSize, std::string> read_png_size(std::span<const std::uint8_t> bytes);
Result<ImageSize, std::string> read_jpeg_size(std::span<const std::uint8_t> bytes);

}  // namespace zv::image
