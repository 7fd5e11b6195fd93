#pragma once
// The texts of ZIP reading failures, as users see them inside import errors.

#include <string_view>

namespace zv::util::zip_texts {

inline constexpr std::string_view kInvalidArchivePrefix = "invalid Zip archive: ";
inline constexpr std::string_view kUnsupportedArchivePrefix = "unsupported Zip archive: ";
inline constexpr std::string_view kEntryNotFound = "specified file not found in archive";
inline constexpr std::string_view kPasswordRequired = "Password required to decrypt file";
inline constexpr std::string_view kWrongPassword = "provided password is incorrect";
inline constexpr std::string_view kEntryTooLarge = "entry is larger than this reader accepts";
inline constexpr std::string_view kEncryptionNotSupported = "encryption method not supported";
inline constexpr std::string_view kCompressionNotSupported = "compression method not supported";
inline constexpr std::string_view kNotARegularFile = "not a regular file";
inline constexpr std::string_view kEntryShorterThanDeclared = "entry is shorter than its declared size";

}  // namespace zv::util::zip_texts
