#pragma once
// Fixed texts of the command dispatcher and of the command bodies built here.

#include <string_view>

namespace zv::commands::messages {

// The argument error texts: "invalid args `{key}` for command `{name}`: {reason}".
inline constexpr std::string_view kInvalidArgsPrefix = "invalid args `";
inline constexpr std::string_view kInvalidArgsForCommand = "` for command `";
inline constexpr std::string_view kInvalidArgsReason = "`: ";
// Reasons: "command {name} missing required key {key}" and the bytes-payload reason
// "command {name} expected a value for key {key} but the IPC call used a bytes payload".
inline constexpr std::string_view kCommandWord = "command ";
inline constexpr std::string_view kMissingRequiredKey = " missing required key ";
inline constexpr std::string_view kExpectedValueForKey = " expected a value for key ";
inline constexpr std::string_view kUsedBytesPayload = " but the IPC call used a bytes payload";

// The answer of a command whose body is not part of this build yet, followed by the command name.
inline constexpr std::string_view kNotBuiltPrefix = "未実装のコマンドです: ";

// A call that arrives before the application state was registered.
inline constexpr std::string_view kStateNotManaged = "application state is not registered";

// select_region_interactive: the blocking selection task could not be completed.
inline constexpr std::string_view kRegionSelectionFailed = "範囲選択処理の実行に失敗しました: ";

}  // namespace zv::commands::messages
