/*
 * Supplies the level names shown to the user and the placeholders that fill a row when an event
 * lacks its provider or its id.
 */
#pragma once
// Fixed texts of the event-log rows.

#include <string_view>

namespace zv::diagnostics {

inline constexpr std::string_view kLevelCritical = "重大";
inline constexpr std::string_view kLevelError = "エラー";
inline constexpr std::string_view kLevelWarning = "警告";
inline constexpr std::string_view kLevelInformation = "情報";
inline constexpr std::string_view kUnknownProvider = "Unknown";
inline constexpr std::string_view kMissingEventId = "-";

}  // namespace zv::diagnostics
