#pragma once
// The texts of import failures.

#include <string_view>

namespace zv::importer::texts {

inline constexpr std::string_view kXliffReadFailedPrefix = "XLIFF 読み込み失敗: ";
// The file was read, but this build cannot take its content apart.
inline constexpr std::string_view kReaderNotAvailable = "この形式の読み込みはこのビルドでは利用できません";
inline constexpr std::string_view kFolderNotFound = "フォルダが見つかりません";
inline constexpr std::string_view kNoPicturesInFolder = "フォルダ内に PNG / JPEG 画像がありません";
// The stem of a picture file whose name gives none.
inline constexpr std::string_view kDefaultPictureStem = "画面";
// A new id cannot be drawn without the system's random generator.
inline constexpr std::string_view kRandomUnavailable = "乱数を生成できませんでした";

}  // namespace zv::importer::texts
