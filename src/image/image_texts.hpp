#pragma once
// Fixed texts and numbers of the picture module: the codecs' messages that do not come from libpng or
// libjpeg themselves, and those of captured pictures, their placeholder and the mosaic.

#include <array>
#include <cstdint>
#include <string_view>

namespace zv::image {

namespace texts {
inline constexpr std::string_view kUnknownImageFormat = "unrecognised picture format (neither PNG nor JPEG)";
// "画像が大きすぎます（30000 × 30000 画素、展開後の上限 512 MiB）": a picture too large to decode.
inline constexpr std::string_view kImageTooLargePrefix = "画像が大きすぎます（";
inline constexpr std::string_view kImageSizeBy = " × ";
inline constexpr std::string_view kImageTooLargeLimit = " 画素、展開後の上限 ";
inline constexpr std::string_view kImageTooLargeEnd = "）";
inline constexpr std::string_view kPixelBufferTooShort = "pixel buffer shorter than width x height x 4 bytes";
inline constexpr std::string_view kOutOfMemory = "out of memory";
inline constexpr std::string_view kInvalidPngSize = "PNG width and height must be 1 to 2147483647";
inline constexpr std::string_view kTooManyScans = "too many progressive scans";
inline constexpr std::string_view kTruncatedJpeg = "premature end of JPEG data";
// libpng's words for a chunk that runs past the end of the file.
inline constexpr std::string_view kPngDataMissing = "read beyond end of data";
inline constexpr std::string_view kCapturePngFailed = "PNG生成に失敗しました: ";
inline constexpr std::string_view kExportPngFailed = "PNG書き出し失敗: ";
inline constexpr std::string_view kImageDecodeFailed = "画像デコード失敗: ";
inline constexpr std::string_view kMosaicPngFailed = "ぼかし後PNG保存失敗: ";
}  // namespace texts

inline constexpr std::string_view kFirstDisplayId = "display-1";

// No captured picture is smaller than this in either direction.
inline constexpr std::uint32_t kMinCaptureSide = 16;

// The placeholder standing in for an excluded application: #0F172A, opaque.
inline constexpr std::array<std::uint8_t, 4> kPlaceholderColor = {0x0F, 0x17, 0x2A, 0xFF};

// Side of the square blocks a mosaic averages.
inline constexpr std::uint32_t kMosaicBlock = 12;

}  // namespace zv::image
