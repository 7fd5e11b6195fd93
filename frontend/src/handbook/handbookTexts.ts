// Every fixed text of the handbook manager, with its export formats.

export const HANDBOOK_TEXT = {
  dialog: "ハンドブック管理",
  heading: "ハンドブック機能（複数手順書を1冊にまとめる）",
  close: "閉じる",
  create: "新規ハンドブック作成",
  guideCountSuffix: " 件の手順書",
  untitled: "無題のハンドブック",
  deleteSuffix: " を削除",
  hint: "左側からハンドブックを選ぶか、「新規ハンドブック作成」を押してください。",
  title: "ハンドブック名",
  description: "説明",
  guidesCaption: "束ねる手順書を選択（選んだ順番が章になります）",
  stepCountBefore: "（",
  stepCountAfter: "ステップ）",
  format: "出力形式",
  /** Between a blocked format and the reason it cannot be chosen. */
  blockedSeparator: " — ",
  /** Between the blocked formats named under the export bar. */
  blockedListSeparator: "、",
  includeCheckboxes: "確認チェック欄（□）",
  save: "保存",
  export: "1冊にまとめて出力",
  saved: "ハンドブックを保存しました。元の手順書を編集すると出力時にも自動で反映されます。",
  exported: "目次付きハンドブックを出力しました: ",
  openFolder: "出力フォルダを開く",
  confirmDialog: "ハンドブックの削除確認",
  confirmHeading: "ハンドブックを削除しますか？",
  confirmBefore: "「",
  confirmAfter: "」を削除します。 削除したハンドブックは元に戻せません。（中の手順書自体は消えません）",
  cancel: "キャンセル",
  confirmDelete: "削除する",
  newTitle: "新しい総合マニュアル",
  newBrandColor: "#2563EB",
  idPrefix: "hb-",
} as const;

/** The export formats; the first is the initial choice unless the policy blocks it. */
export const handbookFormats: readonly { value: string; label: string; extension: string }[] = [
  { value: "html", label: "HTML（目次付き）", extension: "html" },
  { value: "docx", label: "Word (.docx)", extension: "docx" },
  { value: "pdf", label: "PDF (.pdf)", extension: "pdf" },
  { value: "markdown", label: "Markdown (.md)", extension: "md" },
];
