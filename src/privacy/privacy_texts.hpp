#pragma once
// Fixed texts of text recognition and personal-data detection.

#include <array>
#include <string_view>

namespace zv::privacy {

// Recognition failures, in the order of the steps that produce them. The prefixed ones are
// followed by the engine's own description of the error.
inline constexpr std::string_view kImageDecodeFailed = "画像の読み込みに失敗しました。";
inline constexpr std::string_view kLanguagePackMissing =
    "Windows の OCR 言語パックが見つかりません。「設定 → 時刻と言語 → "
    "言語と地域」から日本語または英語の言語パックを追加してください。";
inline constexpr std::string_view kModuleFailedPrefix = "OCRモジュール読込失敗: ";
inline constexpr std::string_view kBufferFailedPrefix = "OCRバッファ作成失敗: ";
inline constexpr std::string_view kBitmapFailedPrefix = "OCRビットマップ変換失敗: ";
inline constexpr std::string_view kRunFailedPrefix = "OCR実行失敗: ";
inline constexpr std::string_view kResultFailedPrefix = "OCR結果取得失敗: ";

// Finding ids are this prefix and a running number counted per scanned picture.
inline constexpr std::string_view kFindingIdPrefix = "pf-";

// Removed from both ends of a recognised word before it is classified. Parentheses are not among
// them: a bracketed telephone number is a token of its own. A text cursor or a rule that touches a
// word is read as "|", or as a space at its edge, which no address or number holds, and a stray dot
// beside it as a quotation mark.
inline constexpr std::array<std::string_view, 24> kTokenPunctuation = {
    " ", "!", "\"",     "'",      ",",      ";",      "<",  ">",  "?",  "[",  "]",  "{",
    "}", "|", "\u2018", "\u2019", "\u201c", "\u201d", "、", "。", "「", "」", "【", "】",
};
inline constexpr std::array<std::string_view, 2> kTokenBrackets = {"(", ")"};
// A label before one of these ("TEL:", "メール：") is cut off to give a further token.
inline constexpr std::array<std::string_view, 2> kLabelSeparators = {":", "："};

// What names the dotted number after it as a version, never an IPv4 address: a word of its own
// ("Version 1.4.2.0", "Ver.3.2.1.0"), compared without ASCII case, the letter written onto the
// number ("v1.2.3.4"), or the end of Japanese text, however a recogniser splits it ("バージョン
// 1.4.2.0", read "パー ジョ ン" now and then, or with "バー" cut into a line of its own and only
// "ジョ ン" left before the number); a colon or a full stop may follow.
inline constexpr std::array<std::string_view, 2> kVersionWords = {"version", "ver"};
inline constexpr std::string_view kVersionLetter = "v";
inline constexpr std::array<std::string_view, 1> kVersionEndings = {"ジョン"};
inline constexpr std::array<std::string_view, 3> kVersionLabelEnds = {":", "：", "."};

// A label read from a picture keeps at most this many characters; a longer one ends in the ellipsis.
inline constexpr std::size_t kMaxLabelCharacters = 31;
inline constexpr std::string_view kLabelEllipsis = "…";

// Stands in text for an address or a number that was read from a picture, in every export alike.
inline constexpr std::string_view kMaskedTextMark = "■■■";

}  // namespace zv::privacy
