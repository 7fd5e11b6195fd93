// Pure edits of one capture's drawings made by the annotation editor: placing shapes, the crop and cut
// bands, styles, moving and deleting. Points are picture pixels; each function returns a new capture.
import { clampRectToImage, moveCutBand } from "../annotationGeometry";
import { idStamp } from "../editor/guideEdits";
import type {
  AnnotationGeometry,
  AnnotationItem,
  AnnotationKind,
  AnnotationStyle,
  CaptureItem,
  CutoutItem,
  Point,
  Rect,
} from "../types";
import {
  ANNOTATION_TEXT,
  annotationKindLabels,
  HINT_TEXT,
  type AnnotationTool,
  type DrawingTool,
} from "./annotationTexts";

export const DEFAULT_COLOR = "#EF4444";
export const DEFAULT_WIDTH = 3;
export const DEFAULT_FONT_SIZE = 14;
export const CROP_MIN_SIZE = 24;
export const BAND_MIN_LENGTH = 12;
const WIDTH_RANGE = { min: 1, max: 20 };
/** The back end reads a badge number as an unsigned 32-bit whole number. */
const BADGE_NUMBER_MAX = 4294967295;
const SMART_ZOOM_SHARE = 0.55;

/** The selected annotation, or the selected region (the crop or one cut band); at most one of them. */
export type Selection = { type: "ann"; id: string } | { type: "crop" } | { type: "band"; id: string } | null;

/** What new shapes are made with. */
export interface NewShapeSettings {
  color: string;
  strokeWidth: number;
  calloutText: string;
  badgeNumber: number;
}

interface Placement {
  geometry: AnnotationGeometry;
  style: AnnotationStyle;
  text: string | null;
}

const rectAround = (p: Point, left: number, up: number, w: number, h: number): AnnotationGeometry => ({
  shape: "rect",
  x: p.x - left,
  y: p.y - up,
  w,
  h,
});

/** A kind's own colour replaces the default red only; any colour the user chose is kept as it is. */
const kindColor = (color: string, own: string) => (color === DEFAULT_COLOR ? own : color);

const placements: Record<AnnotationKind, (p: Point, s: NewShapeSettings) => Placement> = {
  box: (p, s) => ({
    geometry: rectAround(p, 60, 30, 120, 60),
    style: { color: s.color, strokeWidth: s.strokeWidth },
    text: null,
  }),
  ellipse: (p, s) => ({
    geometry: rectAround(p, 60, 30, 120, 60),
    style: { color: s.color, strokeWidth: s.strokeWidth },
    text: null,
  }),
  arrow: (p, s) => ({
    geometry: { shape: "line", points: [Math.max(10, p.x - 90), Math.max(10, p.y - 70), p.x, p.y] },
    style: { color: s.color, strokeWidth: Math.max(2, s.strokeWidth) },
    text: null,
  }),
  callout: (p, s) => ({
    geometry: rectAround(p, 80, 24, 170, 48),
    style: { color: kindColor(s.color, "#F59E0B"), strokeWidth: s.strokeWidth, fontSize: DEFAULT_FONT_SIZE },
    text: s.calloutText,
  }),
  badge: (p, s) => ({
    geometry: { shape: "point", x: p.x, y: p.y },
    style: { color: s.color, fontSize: DEFAULT_FONT_SIZE, number: s.badgeNumber },
    text: null,
  }),
  spotlight: (p, s) => ({
    geometry: rectAround(p, 110, 65, 220, 130),
    style: { color: kindColor(s.color, "#FACC15"), strokeWidth: s.strokeWidth },
    text: null,
  }),
  magnifier: (p, s) => ({
    geometry: rectAround(p, 60, 40, 120, 80),
    style: { color: kindColor(s.color, "#2563EB"), strokeWidth: s.strokeWidth },
    text: null,
  }),
  redact: (p) => ({ geometry: rectAround(p, 80, 18, 160, 36), style: { method: "mosaic" }, text: null }),
};

const randomSuffix = () => Array.from({ length: 3 }, () => Math.floor(Math.random() * 36).toString(36)).join("");

export function newAnnotation(kind: AnnotationKind, point: Point, settings: NewShapeSettings): AnnotationItem {
  return { id: `ann-${idStamp()}-${randomSuffix()}`, kind, source: "manual", ...placements[kind](point, settings) };
}

/** The number for the next badge when the screen gives none: the count of badges on the capture plus 1. */
export const badgeNumberFor = (capture: CaptureItem, given: number | undefined) =>
  given ?? capture.annotations.filter((a) => a.kind === "badge").length + 1;

/** A click-zoom crop: 55 % of the picture each way, centred on the point and kept inside the picture. */
export function smartZoomCrop(capture: CaptureItem, point: Point): Rect {
  const w = Math.round(capture.width * SMART_ZOOM_SHARE);
  const h = Math.round(capture.height * SMART_ZOOM_SHARE);
  return {
    x: Math.max(0, Math.min(capture.width - w, Math.round(point.x - w / 2))),
    y: Math.max(0, Math.min(capture.height - h, Math.round(point.y - h / 2))),
    w,
    h,
  };
}

export interface EditResult {
  capture: CaptureItem;
  selection: Selection;
}

/** A click of a drawing tool at a picture point: a new shape on top, or the click-zoom crop. */
export function placeWithTool(
  capture: CaptureItem,
  tool: DrawingTool,
  point: Point,
  settings: NewShapeSettings,
): EditResult {
  if (tool === "smart_zoom")
    return { capture: { ...capture, crop: smartZoomCrop(capture, point) }, selection: { type: "crop" } };
  const annotation = newAnnotation(tool, point, settings);
  return {
    capture: { ...capture, annotations: [...capture.annotations, annotation] },
    selection: { type: "ann", id: annotation.id },
  };
}

/** Badges can be placed one after another; every other tool returns to selecting. */
export const toolAfterPlacing = (tool: DrawingTool): AnnotationTool => (tool === "badge" ? "badge" : "select");

export function toggleCrop(capture: CaptureItem, selection: Selection): EditResult {
  if (capture.crop)
    return { capture: { ...capture, crop: null }, selection: selection?.type === "crop" ? null : selection };
  const { width, height } = capture;
  const crop = {
    x: Math.round(width * 0.05),
    y: Math.round(height * 0.08),
    w: Math.round(width * 0.8),
    h: Math.round(height * 0.78),
  };
  return { capture: { ...capture, crop }, selection: { type: "crop" } };
}

/** The span a band gets when it is made or turned: 35 % to 58 % of the picture along its axis. */
export function defaultBandSpan(capture: CaptureItem, direction: CutoutItem["direction"]) {
  const extent = bandExtent(capture, direction);
  return { start: Math.round(extent * 0.35), end: Math.round(extent * 0.58) };
}

export const bandExtent = (capture: CaptureItem, direction: CutoutItem["direction"]) =>
  direction === "horizontal" ? capture.height : capture.width;

export function toggleCutBand(capture: CaptureItem, selection: Selection): EditResult {
  if ((capture.cutouts ?? []).length > 0)
    return { capture: { ...capture, cutouts: [] }, selection: selection?.type === "band" ? null : selection };
  const band: CutoutItem = {
    id: `cut-${idStamp()}`,
    direction: "horizontal",
    ...defaultBandSpan(capture, "horizontal"),
    edgeStyle: "wave",
  };
  return { capture: { ...capture, cutouts: [band] }, selection: { type: "band", id: band.id } };
}

export function updateBand(capture: CaptureItem, id: string, change: (band: CutoutItem) => CutoutItem): CaptureItem {
  return { ...capture, cutouts: (capture.cutouts ?? []).map((band) => (band.id === id ? change(band) : band)) };
}

/** Choosing an orientation, the current one included, resets the band to its default span. */
export const turnBand = (capture: CaptureItem, id: string, direction: CutoutItem["direction"]) =>
  updateBand(capture, id, (band) => ({ ...band, direction, ...defaultBandSpan(capture, direction) }));

export function updateAnnotation(
  capture: CaptureItem,
  id: string,
  change: (a: AnnotationItem) => AnnotationItem,
): CaptureItem {
  return { ...capture, annotations: capture.annotations.map((a) => (a.id === id ? change(a) : a)) };
}

export const updateStyle = (capture: CaptureItem, id: string, style: AnnotationStyle) =>
  updateAnnotation(capture, id, (a) => ({ ...a, style: { ...a.style, ...style } }));

/** Removes what is selected: an annotation, else the crop, else a band; null when nothing is selected. */
export function deleteSelection(capture: CaptureItem, selection: Selection): CaptureItem | null {
  switch (selection?.type) {
    case "ann":
      return { ...capture, annotations: capture.annotations.filter((a) => a.id !== selection.id) };
    case "crop":
      return { ...capture, crop: null };
    case "band":
      return { ...capture, cutouts: (capture.cutouts ?? []).filter((band) => band.id !== selection.id) };
    default:
      return null;
  }
}

export const clampWidth = (width: number) => Math.max(WIDTH_RANGE.min, Math.min(WIDTH_RANGE.max, width));

/** A badge number entry as stored: a whole number from 1 up to the largest the back end reads. An
 *  empty entry, one that is not a number, or one below 1 gives 1; a fraction is rounded. */
export function parseBadgeNumber(entry: string): number {
  const value = Math.round(Number(entry));
  if (entry.trim() === "" || !Number.isFinite(value) || value < 1) return 1;
  return Math.min(BADGE_NUMBER_MAX, value);
}

export const selectedAnnotation = (capture: CaptureItem, selection: Selection) =>
  selection?.type === "ann" ? capture.annotations.find((a) => a.id === selection.id) : undefined;

/** A selection whose shape is gone (deleted by undo, or another capture shown) selects nothing. */
export function liveSelection(capture: CaptureItem, selection: Selection): Selection {
  if (selection?.type === "ann") return selectedAnnotation(capture, selection) ? selection : null;
  if (selection?.type === "crop") return capture.crop ? selection : null;
  if (selection?.type === "band") return (capture.cutouts ?? []).some((b) => b.id === selection.id) ? selection : null;
  return null;
}

/** The colour and width the style bar shows: the selected annotation's, else those for new shapes. */
export function shownStyle(annotation: AnnotationItem | undefined, current: { color: string; strokeWidth: number }) {
  if (!annotation) return current;
  return { color: annotation.style.color ?? DEFAULT_COLOR, strokeWidth: annotation.style.strokeWidth ?? DEFAULT_WIDTH };
}

/** An annotation moved by a movement in picture pixels, each number rounded. */
export function moveGeometry(geometry: AnnotationGeometry, dx: number, dy: number): AnnotationGeometry {
  if (geometry.shape === "line") {
    const [x1, y1, x2, y2] = geometry.points;
    return {
      shape: "line",
      points: [Math.round(x1 + dx), Math.round(y1 + dy), Math.round(x2 + dx), Math.round(y2 + dy)],
    };
  }
  return { ...geometry, x: Math.round(geometry.x + dx), y: Math.round(geometry.y + dy) };
}

/** The crop dropped at a canvas position keeps its size and is pushed back inside the picture. */
export function dropCrop(capture: CaptureItem, crop: Rect, canvas: Point, scale: number): Rect {
  const moved = { ...crop, x: Math.round(canvas.x / scale), y: Math.round(canvas.y / scale) };
  return clampRectToImage(moved, capture.width, capture.height, CROP_MIN_SIZE);
}

/** A band dropped with its start at a canvas offset along its axis keeps its length inside the picture. */
export function dropBand(capture: CaptureItem, band: CutoutItem, canvasStart: number, scale: number): CaptureItem {
  const span = moveCutBand(
    band.start,
    band.end,
    canvasStart / scale - band.start,
    bandExtent(capture, band.direction),
    BAND_MIN_LENGTH,
  );
  return updateBand(capture, band.id, (b) => ({ ...b, ...span }));
}

/** The style bar's title for what is selected. */
export function selectionTitle(selection: Selection, annotation: AnnotationItem | undefined) {
  if (selection?.type === "crop") return ANNOTATION_TEXT.selectedPrefix + ANNOTATION_TEXT.cropOn;
  if (selection?.type === "band") return ANNOTATION_TEXT.selectedPrefix + ANNOTATION_TEXT.bandOn;
  if (annotation) return ANNOTATION_TEXT.selectedPrefix + annotationKindLabels[annotation.kind];
  return ANNOTATION_TEXT.nothingSelected;
}

/** The style bar's hint on how to shape what is selected. */
export function selectionHint(selection: Selection, annotation: AnnotationItem | undefined, shiftHeld: boolean) {
  if (selection?.type === "crop") return HINT_TEXT.crop;
  if (selection?.type === "band") return HINT_TEXT.band;
  if (!annotation) return HINT_TEXT.none;
  if (annotation.kind === "ellipse") return shiftHeld ? HINT_TEXT.ellipseSquare : HINT_TEXT.ellipse;
  return annotation.kind === "arrow" ? HINT_TEXT.arrow : HINT_TEXT.other;
}
