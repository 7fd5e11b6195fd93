// Every fixed text of the guide library screen, its delete confirmation and the import dialog.

export const LIBRARY_TEXT = {
  appName: "Zentrovale",
  portableBadge: "持ち運び版（ポータブル）",
  tagline: "ネットにつながずに完結する自動手順書・障害報告ツール",
  recordHowTo: "手順を記録する",
  reportProblem: "問題を報告（IT障害）",
  singleShot: "1枚だけ撮る",
  importFiles: "取り込み",
  fromVideo: "動画から作成",
  handbooks: "ハンドブック",
  openSettings: "設定を開く",
  searchPlaceholder: "タイトルやタグで検索...",
  searchLabel: "手順書を検索",
  folderFilter: "フォルダ絞り込み",
  allFolders: "すべてのフォルダ",
  tagFilter: "タグ絞り込み",
  allTags: "すべてのタグ",
  sortLabel: "並び替え",
  sortUpdated: "更新日が新しい順",
  sortCreated: "作成日が新しい順",
  sortTitle: "名前順",
  steps: " ステップ",
  openGuide: "編集を開く",
  deleteSuffix: " を削除",
  noGuides: "条件に合う手順書がありません。上の「手順を記録する」から新しく作成できます。",
} as const;

/** The two folders the library files guides under. */
export const GENERAL_FOLDER = "一般手順書";
export const PROBLEM_FOLDER = "障害報告";

export const DELETE_TEXT = {
  dialog: "手順書の削除確認",
  heading: "手順書を削除しますか？",
  untitled: "無題の手順書",
  before: "「",
  after: "」を削除します。 削除した手順書は元に戻せません。",
  cancel: "キャンセル",
  confirm: "削除する",
} as const;

export const IMPORT_TEXT = {
  dialog: "外部ファイルの取り込み",
  heading: "ファイル・フォルダから取り込む",
  close: "閉じる",
  cancel: "キャンセル",
  submit: "取り込む",
  fileKinds: "取り込む形式",
} as const;

/** What the dialog shows for each kind of import; `second` is absent where the kind has no second field. */
export const IMPORT_KIND_TEXT = {
  zvale: {
    button: ".zvale",
    pathLabel: "ファイルのフルパス",
    pathPlaceholder: "例: C:\\Temp\\guide.zvale",
    second: { label: "パスワード（暗号化されている場合）", password: true },
  },
  folder: {
    button: "画像フォルダ一括",
    pathLabel: "フォルダのフルパス",
    pathPlaceholder: "例: C:\\Users\\name\\Pictures\\Manual",
    second: { label: "手順書のタイトル", password: false },
  },
  psr: {
    button: "psr.exe (.zip/.mht)",
    pathLabel: "ファイルのフルパス",
    pathPlaceholder: "例: C:\\Temp\\guide.zvale",
    second: undefined,
  },
} as const;
