#pragma once
// Fixed texts of a failed start, written to the standard error stream.

#include <string_view>

namespace zv::app::messages {

inline constexpr std::string_view kContextThreadFailed = "unable to create thread with 8MiB stack: ";
inline constexpr std::string_view kContextBuildFailed = "failed to build the application context";
inline constexpr std::string_view kStartFailed = "Zentrovale の起動に失敗しました: ";

}  // namespace zv::app::messages
