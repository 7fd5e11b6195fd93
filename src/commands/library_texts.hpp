#pragma once
// Fixed texts of the library, set-up, recovery, handbook, credit and event-log commands.

#include <string_view>

namespace zv::commands::messages {

// What a command answers when no vault could be opened at start; each command has its own.
inline constexpr std::string_view kVaultUnavailable = "保管庫が利用できません";
inline constexpr std::string_view kLibraryNotInitialized = "ライブラリが初期化されていません";
inline constexpr std::string_view kVaultNotOpened = "保管庫を開けませんでした";

// A new guide cannot be given an id without the system's random generator.
inline constexpr std::string_view kRandomUnavailable = "乱数を生成できませんでした";

inline constexpr std::string_view kEventLogsForbidden = "管理者ポリシーによりイベントログ収集は禁止されています";

}  // namespace zv::commands::messages
