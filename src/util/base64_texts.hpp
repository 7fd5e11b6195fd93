#pragma once
// The texts of Base64 decoding failures; numbers are written in decimal.

#include <string_view>

namespace zv::util::texts {

// "Invalid symbol <byte>, offset <offset>."
inline constexpr std::string_view kInvalidSymbol = "Invalid symbol ";
// "Invalid last symbol <byte>, offset <offset>."
inline constexpr std::string_view kInvalidLastSymbol = "Invalid last symbol ";
inline constexpr std::string_view kOffset = ", offset ";
inline constexpr std::string_view kSentenceEnd = ".";
// "Invalid input length: <length>"
inline constexpr std::string_view kInvalidLength = "Invalid input length: ";
inline constexpr std::string_view kInvalidPadding = "Invalid padding";

}  // namespace zv::util::texts
