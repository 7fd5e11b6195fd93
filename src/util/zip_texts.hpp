/*
 * Holds the fixed wording that the ZIP reader, writer and spool copy into their error strings.
 * Some constants are whole messages, some are reasons set after a prefix, and some are fragments
 * that are joined around a number.
 */
#pragma once
// The texts of ZIP reading and writing failures, as users see them inside import and export errors.

#include <string_view>

namespace zv::util::zip_texts {

inline constexpr std::string_view kInvalidArchivePrefix = "invalid Zip archive: ";
inline constexpr std::string_view kUnsupportedArchivePrefix = "unsupported Zip archive: ";
inline constexpr std::string_view kEntryNotFound = "specified file not found in archive";
// Follows kUnsupportedArchivePrefix, giving "unsupported Zip archive: Password required to decrypt
// file".
inline constexpr std::string_view kPasswordRequired = "Password required to decrypt file";
inline constexpr std::string_view kWrongPassword = "provided password is incorrect";
inline constexpr std::string_view kEncryptionNotSupported = "encryption method not supported";
inline constexpr std::string_view kCompressionNotSupported = "compression method not supported";
inline constexpr std::string_view kNotARegularFile = "not a regular file";
inline constexpr std::string_view kEntryShorterThanDeclared = "entry is shorter than its declared size";
inline constexpr std::string_view kEntryLongerThanDeclared = "entry is longer than its declared size";
inline constexpr std::string_view kAuthenticationFailed = "entry failed its authentication check";
inline constexpr std::string_view kDecryptionFailed = "entry could not be decrypted";
inline constexpr std::string_view kAesStrengthMismatch = "entry's AES strength does not fit its data";
// Comes from the reader's own check of WinZip AES entries; for other entries libzip checks the CRC
// and its text is passed on.
inline constexpr std::string_view kCrcMismatch = "CRC error";
inline constexpr std::string_view kOverlappingEntries = "entries overlap";
// Refusals of archives larger than a reader takes, each naming the limit it passed:
// "ZIP 内のファイルが大きすぎます（上限 32 MiB）", "ZIP 内のファイルが多すぎます（上限 10000 個）",
// "展開後のサイズが圧縮サイズの 100 倍を超えています".
inline constexpr std::string_view kEntryTooLargePrefix = "ZIP 内のファイルが大きすぎます（上限 ";
inline constexpr std::string_view kTooManyEntriesPrefix = "ZIP 内のファイルが多すぎます（上限 ";
inline constexpr std::string_view kEntriesUnit = " 個";
// Closes the bracket that kEntryTooLargePrefix and kTooManyEntriesPrefix open, so a change to one
// must be matched in the others.
inline constexpr std::string_view kLimitEnd = "）";
inline constexpr std::string_view kInflatesTooFarPrefix = "展開後のサイズが圧縮サイズの ";
inline constexpr std::string_view kInflatesTooFarSuffix = " 倍を超えています";

inline constexpr std::string_view kEntryExists = "File already exists";
// Given for names with malformed UTF-8, with control characters below 32 other than tab, CR and
// LF, or longer than 65535 bytes, the most a header's 16-bit length field holds.
inline constexpr std::string_view kInvalidEntryName = "Invalid argument";
inline constexpr std::string_view kCompressionFailed = "Compression error";
inline constexpr std::string_view kEncryptionFailed = "Encryption error";
inline constexpr std::string_view kEntryStillOpen = "an entry is still being written";
inline constexpr std::string_view kNoEntryOpen = "no entry is being written";
// After a step fails, adding or opening an entry and finishing give this; a refused name does not
// count as such a failure.
inline constexpr std::string_view kWriterFailed = "the archive failed earlier";
inline constexpr std::string_view kSpoolEndedEarly = "spooled entry is shorter than written";

}  // namespace zv::util::zip_texts
