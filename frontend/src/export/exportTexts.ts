// Every fixed text of the export dialog, with the choices of its layout drop-down and GIF presets.

export const EXPORT_TEXT = {
  dialog: "手順書の出力",
  heading: "手順書の出力（エクスポート）",
  close: "閉じる",
  tabList: "出力形式の種別",
  blocked: "管理者設定により禁止",
  author: "作成者",
  authorPlaceholder: "例: 情報システム部 山田",
  includeCheckboxes: "確認チェック欄（□）を付ける",
  includeTimestamps: "各ステップの操作時刻を表示する",
  includeFlowchart: "冒頭に全体の流れ図（フローチャート）を自動挿入する",
  scormPracticeMode: "練習（テスト）モードを初期ONにして正答率を学習システムへ送信する",
  xliffTarget: "翻訳先の言語（trgLang）",
  layoutTemplate: "レイアウトひな形（HTML等）",
  captionGroup: "説明文の表示方法（複数選択可・両方オフで非表示）",
  standardCaption: "現在の表示方法（標準）",
  standardCaptionLine: "画像の外に説明文を表示します",
  telopCaption: "テロップ表示（映画字幕風）",
  telopCaptionLine: "画像下部の半透明黒帯に白文字で重ねます",
  noCaption: "※ どちらも選択されていないため、説明文は表示されません（ステップ番号と画像のみ出力されます）。",
  gifHeading: "画像が切り替わる時間（秒）:",
  seconds: " 秒",
  gifSlider: "GIF切り替え秒数スライダー",
  gifInput: "GIF切り替え秒数入力",
  gifInputUnit: "秒",
  encryptZvale: "パスワードで暗号化して共有する（推奨）",
  password: "保護パスワード（任意）",
  passwordPlaceholder: "パスワードを設定する場合に入力",
  passwordRequired: "暗号化して共有するには、空白以外の文字を含むパスワードを入力してください。",
  ticketNumber: "問い合わせ番号",
  ticketPlaceholder: "例: INC-12345",
  problemDescription: "困っている内容",
  problemPlaceholder: "例: ログイン時にエラーが出る",
  includeEventLogs: "直近の Windows エラーログを収集して中身を確認のうえ同梱する（任意）",
  noEventLogs: "直近のエラー・警告ログはありません。",
  exported: "出力しました: ",
  openFolder: "出力フォルダを開く",
  failed: "出力に失敗しました: ",
  copy: "Word / Excel 用にコピー",
  copied: "コピーしました",
  print: "直接印刷",
  save: "ファイルとして保存する",
  saving: "出力中...",
} as const;

export const layoutTemplates: readonly { value: string; label: string }[] = [
  { value: "single_column", label: "縦1列（標準）" },
  { value: "two_column", label: "左に説明・右に画像の2列" },
  { value: "compact_print", label: "コンパクト印刷向け" },
  { value: "one_page_cheatsheet", label: "A4 1ページ早見表" },
];

export const gifDelayPresets: readonly { label: string; seconds: number }[] = [
  { label: "0.5秒 (速い)", seconds: 0.5 },
  { label: "1.0秒", seconds: 1.0 },
  { label: "1.8秒 (標準)", seconds: 1.8 },
  { label: "3.0秒", seconds: 3.0 },
  { label: "5.0秒 (ゆっくり)", seconds: 5.0 },
];

/** How long a copy keeps the copy button's confirmation. */
export const COPIED_MS = 2500;
