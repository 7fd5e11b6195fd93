/*
 * Message constants as views of string literals, valid for the whole run; split literals join
 * without a gap. A constant named as a prefix ends in ": " because the cause is appended to it.
 */
#pragma once
// Fixed texts of the privacy-check, export and import commands.

#include <string_view>

namespace zv::commands::messages {

inline constexpr std::string_view kUnresolvedFindings =
    "UNRESOLVED_PRIVACY_FINDINGS: "
    "未処理の個人情報候補が残っています。すべての項目を「ぼかす」または「問題なし」にしてから進んでください。";
inline constexpr std::string_view kHandbookUnresolvedFindings =
    "ハンドブック内の手順書に未確認の個人情報候補が残っています。先に各手順書のプライバシーチェックを完了してください"
    "。";
inline constexpr std::string_view kCaptureNotFound = "画像が見つかりません";

inline constexpr std::string_view kUnencryptedPackageForbidden =
    "管理者ポリシーにより暗号化なしの .zvale 出力は禁止されています";

inline constexpr std::string_view kExportPathEmpty = "出力先パスが空です";
inline constexpr std::string_view kExportFolderNotFound = "出力先のフォルダが見つかりません";
inline constexpr std::string_view kFolderViewerFailedPrefix = "エクスプローラの起動に失敗しました: ";

inline constexpr std::string_view kUnsupportedFileFormat = "対応していないファイル形式です";
// `import_answer` copies this into a `std::string` and appends the import error's own message.
inline constexpr std::string_view kPackageReadFailedPrefix = "ファイルの読み込みまたは復号に失敗しました: ";

}  // namespace zv::commands::messages
