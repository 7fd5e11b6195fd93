// Every fixed text of the capture scope dialog, the recording controls and the single-shot panel.

export const SCOPE_TEXT = {
  dialog: "撮影する範囲を選ぶ",
  titleBefore: "撮影範囲を選ぶ（",
  titleAfter: "）",
  close: "閉じる",
  fullScreen: "画面全体",
  window: "選んだウィンドウ",
  region: "指定した四角範囲",
  displayLabel: "記録するモニター",
  primaryDisplay: "メイン画面",
  secondaryDisplay: "サブ画面",
  scaleBefore: " / 拡大率 ",
  displayNote: "※ いま選んでいるモニターの外周に赤い枠が表示されています（記録を始めると消えます）",
  windowLabel: "撮影対象にするウィンドウを選択",
  windowNote: "※ 選んだウィンドウの外周に赤い枠が表示されています（記録を始めると消えます）",
  drawRegion: "画面上でマウスをドラッグして範囲を選ぶ",
  redrawRegion: "マウスで範囲を選び直す（ドラッグ＆ドロップ）",
  regionHelp:
    "ボタンを押すとこの画面が一時的に隠れ、デスクトップ上で四角形を描いて範囲を選べます（右クリックまたは Esc キーで戻れます）。",
  regionSizeBefore: "選択中の範囲: ",
  regionSizeAfter: " px（赤い外周枠で表示中）",
  nudgeHeading: "位置を1ドット単位で微調整する（任意）",
  nudgeLeft: "← 1px",
  nudgeRight: "→ 1px",
  nudgeUp: "↑ 1px",
  nudgeDown: "↓ 1px",
  noRegion: "まだ四角範囲が選ばれていません。上の赤いボタンを押して範囲を描いてください。",
  cancel: "キャンセル",
  start: "この範囲で開始する",
  /** The window title sent when the chosen handle is not among the listed windows. */
  unlistedWindow: "選択ウィンドウ",
  /** The display id sent when no display is listed. */
  fallbackDisplayId: "display-1",
} as const;

export const HUD_TEXT = {
  region: "操作を記録中です",
  recording: "記録中",
  paused: "一時停止中",
  stepsAfter: " ステップ",
  pause: "一時停止",
  resume: "再開",
  stop: "終了",
  stopName: "記録を終了",
} as const;

export const SHOT_TEXT = {
  panel: "単発撮影クイック操作パネル",
  title: "撮影した画像",
  pinnedTitle: "画面にピン留め中（最前面イメージ）",
  close: "パネルを閉じる",
  picture: "撮影したスクリーンショット",
  opacityBefore: "透け具合: ",
  sizeBefore: "大きさ: ",
  clickThrough: "奥の画面をそのままクリックできるようにする（透過）",
  copy: "コピー",
  copied: "コピー完了",
  pin: "ピン留め",
  unpin: "ピン解除",
  addToGuide: "手順へ追加",
  /** Why "手順へ追加" is not offered. */
  addNeedsOpenGuide: "手順書を編集中のときに追加できます",
  addWhileRecording: "記録中の手順書には追加できません",
} as const;

/** The word in the scope dialog's title for each kind of recording. */
export const MODE_LABEL = {
  append: "ステップを追加",
  problemReport: "IT障害報告",
  howTo: "操作手順書",
} as const;
