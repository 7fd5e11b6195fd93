// The export dialog's tabs and the guide export formats, with the texts the dialog shows.

export interface ExportTab {
  id: string;
  label: string;
}

export interface ExportFormat {
  id: string;
  tab: string;
  label: string;
  desc: string;
}

export const exportTabs: readonly ExportTab[] = [
  { id: "general", label: "一般" },
  { id: "html", label: "HTML" },
  { id: "image", label: "画像" },
  { id: "admin", label: "管理" },
  { id: "other", label: "その他" },
];

export const exportFormats: readonly ExportFormat[] = [
  { id: "pdf", tab: "general", label: "PDF (.pdf)", desc: "印刷や配布に向いた崩れない文書" },
  { id: "docx", tab: "general", label: "Word (.docx)", desc: "あとから編集しやすい標準の文書" },
  { id: "pptx", tab: "general", label: "PowerPoint (.pptx)", desc: "1ステップ＝1スライドの資料" },
  { id: "xlsx", tab: "general", label: "Excel (.xlsx)", desc: "番号・説明・画像を1枚の表に整理" },
  { id: "html", tab: "html", label: "HTML (.html)", desc: "ブラウザで開ける一覧文書" },
  { id: "html_demo", tab: "html", label: "HTML クリック体験デモ", desc: "練習（テスト）モード切替付き" },
  { id: "markdown", tab: "html", label: "Markdown (.md)", desc: "GitHub / Notion / Jira 貼り付け用" },
  { id: "gif", tab: "image", label: "アニメーション GIF", desc: "自動で手順が切り替わる動画像" },
  { id: "png", tab: "image", label: "PNG 画像一式", desc: "注釈が入った連番の静止画" },
  { id: "jpeg", tab: "image", label: "JPEG 画像一式", desc: "容量を軽くした連番の静止画" },
  { id: "zvale", tab: "admin", label: "共有ファイル (.zvale)", desc: "他のPCでも再編集できる形式" },
  {
    id: "problem_report_zip",
    tab: "admin",
    label: "IT障害報告パッケージ (.zip)",
    desc: "ヘルプデスク提出用のZIP一式",
  },
  { id: "scorm_1_2", tab: "other", label: "SCORM 1.2 (.zip)", desc: "eラーニング教材（練習テストモード対応）" },
  { id: "scorm_2004", tab: "other", label: "SCORM 2004 (.zip)", desc: "新規格のeラーニング教材パッケージ" },
  { id: "xliff", tab: "other", label: "翻訳ファイル XLIFF 2.0", desc: "翻訳ツール受け渡し用の標準XML" },
  { id: "json", tab: "other", label: "JSON (.json)", desc: "システム連携用の構造化データ" },
];

// Formats whose output file does not end in the format id itself.
const EXTENSION_BY_FORMAT: Readonly<Record<string, string>> = {
  markdown: "md",
  html_demo: "html",
  problem_report_zip: "zip",
  scorm_1_2: "zip",
  scorm_2004: "zip",
};

/** The extension of a format's default output file name. */
export function exportExtension(formatId: string): string {
  return EXTENSION_BY_FORMAT[formatId] ?? formatId;
}

// Formats whose default name carries the format id too: the two SCORM packages share their
// extension and would otherwise replace each other.
const NAMED_BY_FORMAT: ReadonlySet<string> = new Set(["scorm_1_2", "scorm_2004"]);

/**
 * The default output file name of a guide export: "Zentrovale_" + guide id + "." + extension, with
 * "_" + format id after the guide id for the formats named by their id.
 */
export function defaultExportFileName(guideId: string, formatId: string): string {
  const format = NAMED_BY_FORMAT.has(formatId) ? `_${formatId}` : "";
  return `Zentrovale_${guideId}${format}.${exportExtension(formatId)}`;
}

/** The formats of one tab, in table order. */
export function formatsOfTab(tabId: string): ExportFormat[] {
  return exportFormats.filter((format) => format.tab === tabId);
}
