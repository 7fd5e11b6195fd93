#pragma once
// File-name stems for ids and image names, the same on every host.

#include <string>
#include <string_view>

namespace zv::storage {

// Stem used when a name has no usable last component.
inline constexpr std::string_view kFallbackStorageName = "capture.png";

// The last component of `text` read as a Windows path ("\" and "/" both separate; "." components,
// trailing separators and a drive or share prefix do not count), with every character other than
// an ASCII letter, digit, "-", "_" or "." replaced by one "_". No component, or a last
// component "..", gives "capture.png".
std::string sanitize_storage_name(std::string_view text);

}  // namespace zv::storage
