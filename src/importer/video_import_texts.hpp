#pragma once
// The texts of the video scan and of the guide made from chosen video frames.

#include <string_view>

namespace zv::importer::texts {

inline constexpr std::string_view kVideoFileNotFound = "指定された動画ファイルが見つかりません";
inline constexpr std::string_view kMediaStartFailedPrefix = "Media Foundation 初期化失敗: ";
inline constexpr std::string_view kVideoOpenFailedPrefix = "動画ファイルの読み込みに失敗: ";
inline constexpr std::string_view kRgb32SetupFailedPrefix = "RGB32 デコード設定に失敗: ";
inline constexpr std::string_view kFrameReadFailedPrefix = "フレーム読取失敗: ";

inline constexpr std::string_view kFrameDecodeFailedPrefix = "フレーム画像の復号に失敗: ";
// "場面 " n "（" t "秒）の操作", with full-width parentheses.
inline constexpr std::string_view kSceneSentenceStart = "場面 ";
inline constexpr std::string_view kSceneSentenceTime = "（";
inline constexpr std::string_view kSceneSentenceEnd = "秒）の操作";

}  // namespace zv::importer::texts
