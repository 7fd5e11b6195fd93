#pragma once
// The fixed texts of the vault's errors, shown to the user as they are.

#include <string_view>

namespace zv::storage::messages {

inline constexpr std::string_view kIo = "入出力エラーが発生しました";
inline constexpr std::string_view kJson = "データ形式の変換に失敗しました";
inline constexpr std::string_view kCrypto = "データの暗号化または復号に失敗しました";
inline constexpr std::string_view kDpapi = "Windows DPAPI による鍵の保護・復号に失敗しました";
inline constexpr std::string_view kSqlite = "SQLite インデックス処理に失敗しました";
inline constexpr std::string_view kNotInitialized = "まだ初期設定が完了していません";
inline constexpr std::string_view kNotFound = "指定された手順書または画像が見つかりません";
inline constexpr std::string_view kPortableModeDisabled =
    "管理者ポリシーにより持ち運び版（ポータブルモード）の利用は禁止されています";
inline constexpr std::string_view kAlreadyInitialized = "保管庫はすでに初期設定されています";

}  // namespace zv::storage::messages
