/*
 * Holds the user-facing texts in one place, as whole messages or as prefixes that end in a colon
 * and a space because the system's description is appended directly.
 */
#pragma once
// Messages of the URL-scheme registration and of deep-link parsing.

#include <string_view>

namespace zv::commands {

inline constexpr std::string_view kUrlSchemeDisabledText = "管理者ポリシーによりURLスキーム起動は無効です";
inline constexpr std::string_view kSchemeKeyFailedPrefix = "URLスキーム登録失敗: ";
inline constexpr std::string_view kCommandKeyFailedPrefix = "URLコマンド登録失敗: ";
inline constexpr std::string_view kExecutablePathUnknownText = "実行ファイルのパスを取得できませんでした";
// The maximum of 64 is spelled inside the literal and follows no constant.
inline constexpr std::string_view kTicketTooLongText = "ticket 番号が長すぎます（最大64文字）";
inline constexpr std::string_view kTicketInvalidCharacterText = "ticket 番号に使用できない文字が含まれています";

}  // namespace zv::commands
