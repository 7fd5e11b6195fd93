// Every fixed text of the video import dialog.

export const VIDEO_IMPORT_TEXT = {
  dialog: "動画からの取り込み",
  heading: "画面録画（.mp4）からの取り込み",
  close: "閉じる",
  pathPlaceholder: "MP4 ファイルのパスを入力（例: C:\\Videos\\demo.mp4）",
  detect: "場面転換を自動検出",
  busy: "解析中...",
  title: "作成する手順書のタイトル",
  initialTitle: "動画から作成した手順書",
  fallbackTitle: "動画取り込み手順書",
  foundBefore: "見つかった場面転換候補（",
  foundAfter: "件）：手順書に入れたい画像にチェックを入れてください。",
  seconds: " 秒",
  altPrefix: "scene-",
  importBefore: "選んだ ",
  importAfter: " 枚を手順書として取り込む",
} as const;
