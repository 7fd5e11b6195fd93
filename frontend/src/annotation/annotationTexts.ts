// Every fixed text and choice list of the annotation editor: tools, kind labels, colours, widths,
// frame presets, cut-band choices, titles, hints and the OCR panel.
import type { AnnotationKind, CutoutItem, FrameStyle } from "../types";

export type DrawingTool = AnnotationKind | "smart_zoom";
export type AnnotationTool = "select" | DrawingTool;

export const annotationTools: readonly { id: AnnotationTool; label: string }[] = [
  { id: "select", label: "選択" },
  { id: "box", label: "四角枠" },
  { id: "ellipse", label: "丸枠" },
  { id: "arrow", label: "矢印" },
  { id: "callout", label: "吹き出し" },
  { id: "badge", label: "番号" },
  { id: "spotlight", label: "スポットライト" },
  { id: "magnifier", label: "拡大鏡" },
  { id: "redact", label: "手動ぼかし" },
  { id: "smart_zoom", label: "クリックズーム" },
];

export const annotationKindLabels: Record<AnnotationKind, string> = {
  box: "四角枠",
  ellipse: "丸枠",
  arrow: "矢印",
  callout: "吹き出し",
  badge: "番号",
  spotlight: "スポットライト",
  magnifier: "拡大鏡",
  redact: "手動ぼかし",
};

export const annotationPalette: readonly { label: string; color: string }[] = [
  { label: "赤", color: "#EF4444" },
  { label: "青", color: "#2563EB" },
  { label: "緑", color: "#10B981" },
  { label: "黄", color: "#F59E0B" },
  { label: "紫", color: "#8B5CF6" },
  { label: "黒", color: "#0F172A" },
  { label: "白", color: "#FFFFFF" },
];

export const strokeWidthPresets: readonly number[] = [2, 3, 5, 8];

export const framePresets: readonly { preset: FrameStyle["preset"]; label: string }[] = [
  { preset: "none", label: "枠美化: なし" },
  { preset: "clean_shadow", label: "枠美化: 角丸＋影" },
  { preset: "brand_card", label: "枠美化: ブランド背景" },
];

export const bandDirections: readonly { direction: CutoutItem["direction"]; label: string }[] = [
  { direction: "horizontal", label: "上下をカット" },
  { direction: "vertical", label: "左右をカット" },
];

export const bandEdgeStyles: readonly { edgeStyle: CutoutItem["edgeStyle"]; label: string }[] = [
  { edgeStyle: "wave", label: "波線" },
  { edgeStyle: "jagged", label: "ギザギザ" },
  { edgeStyle: "straight", label: "直線" },
];

export const badgeNumberingModes = [
  { mode: "per_step", label: "番号: ステップごと (1,2..)" },
  { mode: "global", label: "番号: ステップ全体 (通し)" },
] as const;

export const ANNOTATION_TEXT = {
  toolbar: "注釈ツールバー",
  numberingMode: "番号の管理方法",
  renumber: "番号振り直し",
  renumberTooltip: "現在の管理方法に合わせて既存の番号を1から振り直します",
  bandOn: "波線カット(中抜き)",
  bandOff: "波線カット解除",
  cropOn: "切り抜き枠",
  cropOff: "切り抜き解除",
  frame: "見た目の自動整え",
  ocr: "画像内の文字をコピー",
  removeRegion: "選んだ範囲を解除",
  deleteAnnotation: "選んだ注釈を削除",
  styleBar: "注釈スタイル設定",
  selectedPrefix: "選択中: ",
  nothingSelected: "新規追加の基本設定",
  clearCrop: "切り抜きを解除",
  direction: "向き:",
  edge: "切り口:",
  color: "色:",
  swatchPrefix: "色を",
  swatchSuffix: "にする",
  freeColor: "自由",
  freeColorInput: "任意の色を選択",
  width: "線の太さ:",
  widthSlider: "線の太さスライダー",
  px: "px",
  badgeSize: "大きさ:",
  badgeSizeSlider: "番号の大きさ",
  badgeNumber: "数字:",
  calloutText: "文字:",
  calloutSize: "文字サイズ:",
  hiding: "隠し方:",
  mosaic: "モザイク",
  solid: "黒塗り",
  newCalloutText: "吹き出しの文字:",
  newCalloutHint: "入力してから画像上をクリックしてください",
  defaultCalloutText: "ここをクリック",
  calloutPlaceholder: "吹き出し",
  ocrTitle: "画像から読み取った文字（必要な行を選択してコピーできます）",
  copyAll: "すべてコピー",
} as const;

export const HINT_TEXT = {
  crop: "白い点をドラッグで切り抜き範囲を変更 / 枠内をドラッグで移動",
  band: "両端の白い点をドラッグでカット範囲を変更 / 帯をドラッグで移動",
  ellipseSquare: "正円モード中（Shift 押下中）",
  ellipse: "白い点をドラッグでサイズ変更 / Shift を押しながらで正円",
  arrow: "両端の白い点をドラッグで向き・長さを変更（Shift で45度刻み）",
  other: "白い点をドラッグして大きさや範囲を変更できます",
  none: "図形・切り抜き枠・波線カットをクリックすると編集できます",
} as const;
