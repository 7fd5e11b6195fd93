// Every fixed text of the flowchart preview and the typed-text review.

export const FLOWCHART_TEXT = {
  dialog: "全体の流れ図プレビュー",
  headingBefore: "全体の流れ図（フローチャート）自動生成（要素数: ",
  headingAfter: "）",
  close: "閉じる",
  hint: "出力画面で「冒頭にフローチャートを自動挿入する」にチェックを入れると、手順書の先頭ページにこの図が入ります。",
} as const;

export const TEXT_INPUT_REVIEW_TEXT = {
  dialog: "入力文字を含むステップの確認",
  heading: "入力された文字の確認（CAP-05）",
  close: "閉じる",
  intro:
    "記録中に短い文字入力として認識されたステップの一覧です。社外秘の文字や個人情報が残っていないか確認し、不要なものは削除してください。",
  appPrefix: "アプリ: ",
  unknownApp: "不明",
  remove: "削除",
  done: "確認を完了する",
} as const;
