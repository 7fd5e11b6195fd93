// Every fixed text of the guide editor and its cover and revision dialogs.

export const EDITOR_TEXT = {
  back: "戻る",
  titleField: "手順書タイトル",
  undo: "戻す",
  redo: "やり直す",
  cover: "表紙・タグ・QA情報",
  unifyFrames: "枠色統一",
  revisions: "履歴復元",
  scrollCapture: "スクロール撮影",
  singleShot: "1枚撮影",
  print: "印刷",
  flowchart: "流れ図",
  reviewTextInputs: "入力文字確認",
  privacyCheck: "確認して出力",
  addStepsTop: "ステップを追加（画面を選んで録画）",
  addStepsBottom: "ここにステップを追加（撮影開始）",
  newSection: "+ 見出し",
  newCallout: "メモ",
  newBranch: "条件分岐",
  moveUp: "上へ移動",
  moveDown: "下へ移動",
  duplicate: "複製",
  remove: "削除",
  addSubStep: "小ステップ追加",
  mergeNext: "次と結合",
  splitImages: "画像を分割",
  sectionCard: "見出し: ",
  branchCard: "分岐: ",
  branchCasesOpen: "（",
  branchCasesClose: "通り）",
  noInstruction: "（操作説明なし）",
  stepLabelBefore: "ステップ ",
  stepLabelAfter: " の説明文",
  expectedResult: "期待される結果（QA用・任意）",
  expectedResultPlaceholder: "例: 保存完了のメッセージが表示される",
  subStepList: "小ステップ一覧",
  imageTab: "画像 ",
  retake: "この1枚を撮り直す",
  branchTitle: "条件分岐ブロックの見出し",
  caseCondition: "条件:",
  sectionText: "見出しの文字",
  calloutText: "メモ・注意の文字",
  nothingSelected: "左のリストから編集する項目を選んでください。",
  mergeSeparator: " / ",
} as const;

/** Texts of the items the editor adds; stored under the editing language whatever it is. */
export const NEW_ITEM_TEXT = {
  section: "新しい見出し",
  callout: "ここにヒントや注意書きを入力します。",
  branch: "画面の状態による分岐",
  okCondition: "正常に進んだ場合",
  okCallout: "次の手順へ進みます。",
  errorCondition: "エラーが出た場合",
  errorCallout: "入力内容を確認してください。",
  subStep: "補足の小ステップを入力します。",
} as const;

export const COVER_TEXT = {
  dialog: "表紙とQA情報の設定",
  heading: "表紙情報・オフラインQR・QA報告項目",
  close: "閉じる",
  subtitle: "副題（サブタイトル）",
  author: "作成者",
  brandColor: "テーマカラー",
  tags: "タグ（メニューの検索・絞り込みに使えます）",
  tagPlaceholder: "例: 社内手続き, ログイン（Enterまたは追加ボタン）",
  addTag: "追加",
  removeTagSuffix: " を削除",
  qrText: "表紙に載せるオフラインQRコードの文字・社内URL（任意）",
  qrPlaceholder: "例: https://intranet.example.local/manuals/vpn",
  qrPreview: "QR確認",
  qaHeading: "QA・バグ報告用の全体情報（任意）",
  expectedResult: "期待される結果",
  actualResult: "実際の結果",
} as const;

export const REVISION_TEXT = {
  dialog: "編集履歴の復元",
  heading: "過去の保存履歴（最大20世代）",
  close: "閉じる",
  empty: "まだ過去の保存履歴がありません。",
  stepsSuffix: " ステップ",
  restore: "この版に戻す",
} as const;

/** The frame colour used by "unify frame colours" when the guide has no brand colour. */
export const DEFAULT_FRAME_COLOR = "#EF4444";
export const UNIFIED_STROKE_WIDTH = 3;

/** The QA block made by the first change of one of its fields. */
export const NEW_QA_SEVERITY = "medium";
export const NEW_QA_ENVIRONMENT = "Windows 11";
