#pragma once
// The texts of import failures.

#include <string_view>

namespace zv::importer::texts {

inline constexpr std::string_view kXliffReadFailedPrefix = "XLIFF 読み込み失敗: ";
inline constexpr std::string_view kNotXliff2 = "有効な XLIFF 2.0 ファイルではありません";
inline constexpr std::string_view kBadXliffHeader = "XLIFF ヘッダが不正です";
inline constexpr std::string_view kNoTargetLanguage = "trgLang 属性が見つかりません";
// Details after kNotXliff2 + ": ": a refused document type, or the line and the parser's text.
inline constexpr std::string_view kXliffDocumentTypeRefused = "document type declarations are not accepted";
inline constexpr std::string_view kXliffLineMarker = " 行目: ";
// What a read of a text file gives when its bytes are not UTF-8.
inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view kMissingMhtEntry = "ZIP内に .mht ファイルが見つかりません";
inline constexpr std::string_view kNoValidSteps = "有効なステップが見つかりませんでした";
// "ステップが多すぎます（" count " 件、上限 " most " 件）"
inline constexpr std::string_view kTooManyStepsPrefix = "ステップが多すぎます（";
inline constexpr std::string_view kTooManyStepsMiddle = " 件、上限 ";
inline constexpr std::string_view kTooManyStepsEnd = " 件）";
// Refusals of inputs larger than an import takes (see too_large.hpp), and the limits they name.
// A recording whose pictures would take more than an import decodes in all, or one of whose pictures
// is larger than any screenshot.
inline constexpr std::string_view kRecordingPicturesTooLarge = "記録の画像が大きすぎます";
// A recording with a part larger than any recording's page, or more text than any recording holds.
inline constexpr std::string_view kRecordingTextTooLarge = "記録の文章が大きすぎます";
// A recording's document larger than any recording's.
inline constexpr std::string_view kRecordingFileTooLarge = "記録のファイルが大きすぎます";
// A picture file of a folder larger than any picture the import decodes.
inline constexpr std::string_view kPictureFileTooLarge = "画像ファイルが大きすぎます";
// A translation file larger than any translation of a guide.
inline constexpr std::string_view kFileTooLarge = "ファイルが大きすぎます";
inline constexpr std::string_view kPartLimit = "1 つの部分の上限 ";
inline constexpr std::string_view kKeptTextLimit = "文章の合計の上限 ";
inline constexpr std::string_view kPictureLimit = "画像 1 枚の上限 ";
inline constexpr std::string_view kDecodedPicturesLimit = "展開後の画像の合計の上限 ";
inline constexpr std::string_view kPackageEntriesLimit = "guide.json と画像の合計の上限 ";
inline constexpr std::string_view kFileLimit = "上限 ";
// Around the name and the limit of a refusal.
inline constexpr std::string_view kNameSeparator = ": ";
inline constexpr std::string_view kLimitOpen = "（";
inline constexpr std::string_view kLimitClose = "）";
// A picture kept aside while a recording is read, found shorter when read back.
inline constexpr std::string_view kSpoolEndedEarly = "spooled picture is shorter than written";
// The sentence of a recorded step without a text of its own, followed by its number.
inline constexpr std::string_view kPsrStepPrefix = "PSR 取り込みステップ ";
// The title of a recording whose file name gives none.
inline constexpr std::string_view kDefaultPsrTitle = "PSR取り込み手順書";
inline constexpr std::string_view kFolderNotFound = "フォルダが見つかりません";
inline constexpr std::string_view kNoPicturesInFolder = "フォルダ内に PNG / JPEG 画像がありません";
// The stem of a picture file whose name gives none.
inline constexpr std::string_view kDefaultPictureStem = "画面";
// A package whose guide or pictures would take more than the import reads.
inline constexpr std::string_view kPackageTooLarge = "パッケージが大きすぎます";
// A new id cannot be drawn without the system's random generator.
inline constexpr std::string_view kRandomUnavailable = "乱数を生成できませんでした";

}  // namespace zv::importer::texts
