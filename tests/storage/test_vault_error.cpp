/*
 * Pins the user-facing text of the listed vault error kinds and checks that internal detail stays
 * out of it.
 */
#include "storage/vault_error.hpp"

#include <gtest/gtest.h>

namespace zv::storage {
namespace {

TEST(VaultError, MessagesAreTheFixedTextsWithoutDetail) {
    const std::pair<VaultErrorKind, std::string_view> cases[] = {
        {VaultErrorKind::Io, "入出力エラーが発生しました"},
        {VaultErrorKind::Json, "データ形式の変換に失敗しました"},
        {VaultErrorKind::Crypto, "データの暗号化または復号に失敗しました"},
        {VaultErrorKind::Dpapi, "Windows DPAPI による鍵の保護・復号に失敗しました"},
        {VaultErrorKind::Sqlite, "SQLite インデックス処理に失敗しました"},
        {VaultErrorKind::NotInitialized, "まだ初期設定が完了していません"},
        {VaultErrorKind::NotFound, "指定された手順書または画像が見つかりません"},
        {VaultErrorKind::PortableModeDisabled,
         "管理者ポリシーにより持ち運び版（ポータブルモード）の利用は禁止されています"},
        {VaultErrorKind::AlreadyInitialized, "保管庫はすでに初期設定されています"},
    };
    for (const auto& [kind, text] : cases) {
        // The detail with its path is handed in each time, so an exact match proves that it does
        // not leak into the message.
        EXPECT_EQ(convert_vault_error_to_string(VaultError::of(kind, "detail: /some/path")), text);
    }
    // The operating system's reason and the path are dropped too, leaving the plain Io text.
    EXPECT_EQ(convert_vault_error_to_string(VaultError::io(std::make_error_code(std::errc::permission_denied), "/v")),
              "入出力エラーが発生しました");
}

}  // namespace
}  // namespace zv::storage
