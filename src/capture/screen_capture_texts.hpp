#pragma once
// Fixed texts and numbers of the screen capture.

#include <cstdint>
#include <string_view>

namespace zv::capture {

namespace texts {
inline constexpr std::string_view kNoDisplay = "ディスプレイが見つかりません";
inline constexpr std::string_view kInvalidWindowId = "無効なウィンドウハンドルです";
inline constexpr std::string_view kNoWindowRect = "ウィンドウの位置を取得できませんでした";
inline constexpr std::string_view kNoScreenContext = "画面DCの取得に失敗しました";
inline constexpr std::string_view kNoCopyContext = "互換DCの作成に失敗しました";
inline constexpr std::string_view kNoBitmap = "ビットマップ作成に失敗しました";
inline constexpr std::string_view kCopyFailed = "画面のコピーに失敗しました（UAC画面等の可能性があります）";
inline constexpr std::string_view kPixelConversionFailed = "画像バッファの変換に失敗しました";
inline constexpr std::string_view kNothingToStitch = "結合するフレームがありません";
inline constexpr std::string_view kScreenUnavailable = "画面の取得に失敗しました";
inline constexpr std::string_view kSelectorWindowFailed = "範囲選択画面の作成に失敗しました: ";
}  // namespace texts

inline constexpr std::string_view kDisplayIdPrefix = "display-";

// Without any monitor the desktop is taken to be one primary display of this size at the origin.
inline constexpr std::uint32_t kFallbackDisplayWidth = 1920;
inline constexpr std::uint32_t kFallbackDisplayHeight = 1080;
inline constexpr double kBaseDpi = 96.0;

}  // namespace zv::capture
