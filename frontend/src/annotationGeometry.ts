// Pure geometry of the drawings on a capture (annotations, the crop, cut bands) and the numbering of
// badge annotations. Coordinates are picture pixels: origin top-left, x to the right, y downwards.
// Drag deltas are the pointer's total movement since the drag began, always applied to the shape as it
// was at that moment. No function changes its arguments.
import type { AnnotationStyle, CaptureItem, GuideItem, Point, Rect, StepItem, SubStepItem } from "./types";

/** How the editor numbers new badges and renumbers them; held by the editor, stored nowhere. */
export type BadgeNumberingMode = "per_step" | "global";

export type HandleId = "nw" | "n" | "ne" | "e" | "se" | "s" | "sw" | "w";

export interface ResizeHandle {
  id: HandleId;
  cursor: string;
}

export const resizeHandles: readonly ResizeHandle[] = [
  { id: "nw", cursor: "nwse-resize" },
  { id: "n", cursor: "ns-resize" },
  { id: "ne", cursor: "nesw-resize" },
  { id: "e", cursor: "ew-resize" },
  { id: "se", cursor: "nwse-resize" },
  { id: "s", cursor: "ns-resize" },
  { id: "sw", cursor: "nesw-resize" },
  { id: "w", cursor: "ew-resize" },
];

export const DEFAULT_MIN_SIZE = 12;
export const DEFAULT_BADGE_FONT_SIZE = 14;
const BADGE_RADIUS_RANGE = { min: 8, max: 68 };
const BADGE_FONT_SIZE_RANGE = { min: 8, max: 64 };
const SNAP_ANGLE = Math.PI / 4;

/** Nearest whole number, halves towards positive infinity (2.5 → 3, −2.5 → −2): Math.round's rule. */
const round = Math.round;

const clamp = (value: number, min: number, max: number) => Math.max(min, Math.min(max, value));

interface HandleEdges {
  left: boolean;
  right: boolean;
  top: boolean;
  bottom: boolean;
}

function edgesOf(handle: HandleId): HandleEdges {
  return {
    left: handle.includes("w"),
    right: handle.includes("e"),
    top: handle.includes("n"),
    bottom: handle.includes("s"),
  };
}

export interface ResizeOptions {
  minSize?: number;
  keepSquare?: boolean;
}

/** One axis of a square resize: the edge opposite the dragged one stays, a middle handle keeps the centre. */
function squareSpan(low: number, high: number, movesLow: boolean, movesHigh: boolean, side: number): [number, number] {
  if (movesLow && !movesHigh) return [high - side, high];
  if (movesHigh && !movesLow) return [low, low + side];
  const centre = (low + high) / 2;
  return [centre - side / 2, centre + side / 2];
}

export function resizeRectByHandle(
  rect: Rect,
  handle: HandleId,
  dx: number,
  dy: number,
  options: ResizeOptions = {},
): Rect {
  const minSize = options.minSize ?? DEFAULT_MIN_SIZE;
  const moves = edgesOf(handle);
  let left = rect.x;
  let top = rect.y;
  let right = rect.x + rect.w;
  let bottom = rect.y + rect.h;
  // Each moved edge stops minSize short of its opposite edge, which stays put.
  if (moves.left) left = Math.min(rect.x + dx, right - minSize);
  if (moves.right) right = Math.max(rect.x + rect.w + dx, left + minSize);
  if (moves.top) top = Math.min(rect.y + dy, bottom - minSize);
  if (moves.bottom) bottom = Math.max(rect.y + rect.h + dy, top + minSize);
  let width = right - left;
  let height = bottom - top;
  if (options.keepSquare) {
    const side = Math.max(minSize, round(Math.max(width, height)));
    [left, right] = squareSpan(left, right, moves.left, moves.right, side);
    [top, bottom] = squareSpan(top, bottom, moves.top, moves.bottom, side);
    width = height = side;
  }
  return {
    x: round(left),
    y: round(top),
    w: Math.max(minSize, round(width)),
    h: Math.max(minSize, round(height)),
  };
}

export type LinePoints = [number, number, number, number];
export type LineEnd = "start" | "end";

/** Moves one end of a line to the dragged point; with snap the direction from the other end snaps to
 *  a multiple of 45 degrees while the length follows the pointer. */
export function moveLineEnd(points: LinePoints, which: LineEnd, dragged: Point, snap = false): LinePoints {
  const [x1, y1, x2, y2] = points;
  const anchor = which === "start" ? { x: x2, y: y2 } : { x: x1, y: y1 };
  let moved = dragged;
  if (snap) {
    const offsetX = dragged.x - anchor.x;
    const offsetY = dragged.y - anchor.y;
    const length = Math.hypot(offsetX, offsetY);
    if (length > 0) {
      const angle = round(Math.atan2(offsetY, offsetX) / SNAP_ANGLE) * SNAP_ANGLE;
      moved = { x: anchor.x + length * Math.cos(angle), y: anchor.y + length * Math.sin(angle) };
    }
  }
  return which === "start"
    ? [round(moved.x), round(moved.y), round(x2), round(y2)]
    : [round(x1), round(y1), round(moved.x), round(moved.y)];
}

/** The radius of a badge's circle, derived from its font size. */
export function badgeRadius(style: AnnotationStyle): number {
  const fontSize = style.fontSize ?? DEFAULT_BADGE_FONT_SIZE;
  return clamp(round((fontSize * 15) / 14), BADGE_RADIUS_RANGE.min, BADGE_RADIUS_RANGE.max);
}

/** The font size for a size handle dragged to the given distance from the badge's centre. */
export function badgeFontSizeForRadius(distance: number): number {
  return clamp(round((distance * 14) / 15), BADGE_FONT_SIZE_RANGE.min, BADGE_FONT_SIZE_RANGE.max);
}

/** Keeps a rectangle inside the picture: a rectangle that sticks out is moved back, only a side longer
 *  than the picture is cut to it. */
export function clampRectToImage(
  rect: Rect,
  imageWidth: number,
  imageHeight: number,
  minimum = DEFAULT_MIN_SIZE,
): Rect {
  const width = Math.max(minimum, round(imageWidth));
  const height = Math.max(minimum, round(imageHeight));
  const w = Math.max(minimum, Math.min(width, round(rect.w)));
  const h = Math.max(minimum, Math.min(height, round(rect.h)));
  return {
    x: Math.max(0, Math.min(width - w, round(rect.x))),
    y: Math.max(0, Math.min(height - h, round(rect.y))),
    w,
    h,
  };
}

export interface BandSpan {
  start: number;
  end: number;
}

/** Moves a whole cut band: it keeps its length and stays between 0 and the extent. */
export function moveCutBand(
  start: number,
  end: number,
  delta: number,
  extent: number,
  minimum = DEFAULT_MIN_SIZE,
): BandSpan {
  const length = Math.max(minimum, round(end - start));
  const limit = Math.max(length, round(extent));
  const newStart = Math.max(0, Math.min(limit - length, round(start + delta)));
  return { start: newStart, end: newStart + length };
}

/** Moves one edge of a cut band; the band stays at least the minimum long and inside the picture. */
export function resizeCutBand(
  start: number,
  end: number,
  edge: LineEnd,
  delta: number,
  extent: number,
  minimum = DEFAULT_MIN_SIZE,
): BandSpan {
  if (edge === "start")
    return { start: Math.max(0, Math.min(round(end) - minimum, round(start + delta))), end: round(end) };
  const limit = Math.max(minimum, round(extent));
  return { start: round(start), end: Math.min(limit, Math.max(round(start) + minimum, round(end + delta))) };
}

/** The highest badge number on a capture; a badge without a number counts as 1, no badge gives 0. */
export function maxBadgeNumber(capture: CaptureItem): number {
  return capture.annotations.reduce(
    (highest, annotation) => (annotation.kind === "badge" ? Math.max(highest, annotation.style.number ?? 1) : highest),
    0,
  );
}

/** The captures of a step followed by those of its sub-steps, in order. */
function capturesOfStepTree(step: StepItem): CaptureItem[] {
  return [...step.captures, ...(step.subSteps ?? []).flatMap((subStep) => subStep.captures)];
}

/** The number for the next badge: per step, after the highest on the shown capture alone; globally,
 *  after the highest on every capture of the top-level steps and their sub-steps. */
export function computeNextBadgeNumber(
  mode: BadgeNumberingMode,
  shownCapture: CaptureItem,
  items: GuideItem[],
): number {
  if (mode === "per_step") return maxBadgeNumber(shownCapture) + 1;
  const captures = items.flatMap((item) => (item.type === "step" ? capturesOfStepTree(item) : []));
  return 1 + captures.reduce((highest, capture) => Math.max(highest, maxBadgeNumber(capture)), 0);
}

/** Renumbers the badges of the top-level steps: per step the count restarts at every step and runs on
 *  through its captures and sub-steps; globally it runs through the whole guide. Items of other types
 *  (and so the steps inside branch cases) are returned unchanged. */
export function renumberBadges(items: GuideItem[], mode: BadgeNumberingMode): GuideItem[] {
  let counter = 1;
  const renumberCapture = (capture: CaptureItem): CaptureItem => ({
    ...capture,
    annotations: capture.annotations.map((annotation) =>
      annotation.kind === "badge" ? { ...annotation, style: { ...annotation.style, number: counter++ } } : annotation,
    ),
  });
  const renumberSubStep = (subStep: SubStepItem): SubStepItem => ({
    ...subStep,
    captures: subStep.captures.map(renumberCapture),
  });
  return items.map((item) => {
    if (item.type !== "step") return item;
    if (mode === "per_step") counter = 1;
    const captures = item.captures.map(renumberCapture);
    return item.subSteps === undefined
      ? { ...item, captures }
      : { ...item, captures, subSteps: item.subSteps.map(renumberSubStep) };
  });
}

/** Where a handle of a rectangle sits on the screen at the given display scale (not rounded). */
export function handlePosition(rect: Rect, handle: HandleId, scale: number): Point {
  const moves = edgesOf(handle);
  const left = rect.x * scale;
  const top = rect.y * scale;
  const right = (rect.x + rect.w) * scale;
  const bottom = (rect.y + rect.h) * scale;
  const pick = (low: boolean, high: boolean, lowValue: number, highValue: number) =>
    low ? lowValue : high ? highValue : (lowValue + highValue) / 2;
  return { x: pick(moves.left, moves.right, left, right), y: pick(moves.top, moves.bottom, top, bottom) };
}
