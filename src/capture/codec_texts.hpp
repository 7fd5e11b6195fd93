#pragma once
// Messages of the picture codecs that do not come from libpng or libjpeg themselves.

#include <string_view>

namespace zv::capture::texts {

inline constexpr std::string_view kUnknownImageFormat = "unrecognised picture format (neither PNG nor JPEG)";
inline constexpr std::string_view kImageTooLarge = "picture too large to decode";
inline constexpr std::string_view kPixelBufferTooShort = "pixel buffer shorter than width x height x 4 bytes";
inline constexpr std::string_view kOutOfMemory = "out of memory";
inline constexpr std::string_view kInvalidPngSize = "PNG width and height must be 1 to 2147483647";
inline constexpr std::string_view kTooManyScans = "too many progressive scans";
inline constexpr std::string_view kTruncatedJpeg = "premature end of JPEG data";

}  // namespace zv::capture::texts
