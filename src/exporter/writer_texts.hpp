/*
 * Compile-time string constants, grouped by output format, that hold the fixed Japanese and
 * English wording of exported documents. Many are fragments rather than whole phrases: trailing
 * spaces, colons and leading separators belong to the text, so a value can follow directly. The
 * Office group mostly aliases HTML and Markdown constants, so an edit to one of those also changes
 * the Office wording.
 */
#pragma once
// Labels and fallback titles that the writers put into exported documents.

#include <string_view>

namespace zv::exporter::texts {

// HTML page and clipboard.
inline constexpr std::string_view kHtmlUntitled = "操作手順書";
inline constexpr std::string_view kHtmlAuthorLabel = "作成者: ";
// Begins with its own separator, so it can continue the line after the author: label, name, then "
// / 更新日: " and the date.
inline constexpr std::string_view kHtmlUpdatedLabel = " / 更新日: ";
// Opens a parenthesis that the text placed after the severity has to close.
inline constexpr std::string_view kHtmlQaHeading = "QA / バグ報告情報 (重要度: ";
inline constexpr std::string_view kHtmlExpectedLabel = "期待される結果: ";
inline constexpr std::string_view kHtmlActualLabel = "実際の結果: ";
inline constexpr std::string_view kHtmlEnvironmentLabel = "環境: ";
inline constexpr std::string_view kHtmlBranchLabel = "条件分岐: ";
inline constexpr std::string_view kHtmlCaseMarker = "▶ ";
inline constexpr std::string_view kHtmlFlowchartHeading = "全体の流れ図（フローチャート）";

// Markdown.
inline constexpr std::string_view kMarkdownUntitled = "無題の手順書";
inline constexpr std::string_view kMarkdownStepLabel = "ステップ ";
inline constexpr std::string_view kMarkdownBranchLabel = "分岐: ";

// Handbook.
inline constexpr std::string_view kHandbookContents = "目次";
// Prefix and suffix enclose the chapter number: 3 gives "第3章: ".
inline constexpr std::string_view kHandbookChapterPrefix = "第";
inline constexpr std::string_view kHandbookChapterSuffix = "章: ";
inline constexpr std::string_view kHandbookUntitledGuide = "手順書 ";

// DOCX, XLSX and PPTX.
inline constexpr std::string_view kOfficeUntitled = kHtmlUntitled;
// Shared with Markdown, including the trailing space that separates the label from a number, as in
// "ステップ 3".
inline constexpr std::string_view kOfficeStepLabel = kMarkdownStepLabel;
inline constexpr std::string_view kOfficeBranchLabel = kHtmlBranchLabel;
inline constexpr std::string_view kOfficeCheckbox = "□";
inline constexpr std::string_view kOfficeCheckboxPrefix = "□ ";
inline constexpr std::string_view kOfficeAuthorLabel = kHtmlAuthorLabel;
inline constexpr std::string_view kOfficeUpdatedLabel = kHtmlUpdatedLabel;

// XLSX.
inline constexpr std::string_view kXlsxSheetName = "操作手順書";
inline constexpr std::string_view kXlsxCheckHeader = "確認";
inline constexpr std::string_view kXlsxNumberHeader = "No.";
inline constexpr std::string_view kXlsxDescriptionHeader = "操作説明";
inline constexpr std::string_view kXlsxPictureHeader = "画面イメージ";

// Flowchart.
inline constexpr std::string_view kFlowchartStartPrefix = "開始: ";
inline constexpr std::string_view kFlowchartUntitled = "手順開始";
inline constexpr std::string_view kFlowchartSection = "セクション";
inline constexpr std::string_view kFlowchartSectionMarker = "§ ";
inline constexpr std::string_view kFlowchartStepLabel = "Step ";
inline constexpr std::string_view kFlowchartBranch = "条件分岐";
inline constexpr std::string_view kFlowchartCaseLineMarker = "• ";
inline constexpr std::string_view kFlowchartEnd = "完了";

}  // namespace zv::exporter::texts
