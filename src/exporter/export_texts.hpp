#pragma once
// The message texts of export failures, shown to the user as they stand.

#include <string_view>

namespace zv::exporter::texts {

inline constexpr std::string_view kPrivacyCheckMissing = "出力前のプライバシーチェック（PRV-05）が完了していません";
inline constexpr std::string_view kTokenInvalid =
    "プライバシーチェックのトークンが対象ガイドと一致しないか期限切れです";
inline constexpr std::string_view kFormatForbidden = "管理者ポリシーによりこの出力形式は禁止されています";
inline constexpr std::string_view kUnsupportedFormatPrefix = "対応していない出力形式です: ";
inline constexpr std::string_view kOutputFailedPrefix = "ファイルの出力に失敗しました: ";
inline constexpr std::string_view kNoGifFrames = "GIF に含める画像がありません";
// The GIF format stores sizes in 16 bits.
inline constexpr std::string_view kGifFrameTooLarge = "frame larger than 65535 pixels on a side";
inline constexpr std::string_view kPackagePasswordMissing = "暗号化する .zvale 出力にはパスワードを指定してください";

inline constexpr std::string_view kQrTextEmpty = "QRコードの文字列が空です";
inline constexpr std::string_view kQrFailedPrefix = "QRコード生成失敗: ";
inline constexpr std::string_view kClipboardFailedPrefix = "クリップボードを開けませんでした: ";

// Office documents that cannot be built.
inline constexpr std::string_view kDocxBuildFailedPrefix = "DOCX作成失敗: ";
inline constexpr std::string_view kXlsxSheetNameFailed = "シート名設定に失敗しました";

// Step pictures that cannot be read or written.
inline constexpr std::string_view kImageLoadFailedPrefix = "画像読み込み失敗: ";
inline constexpr std::string_view kJpegWriteFailedPrefix = "JPEG書き出し失敗: ";

}  // namespace zv::exporter::texts
