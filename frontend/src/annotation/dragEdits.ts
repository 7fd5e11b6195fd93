// Drags of the editor as state transitions: the origin recorded when a handle drag begins, the live
// preview computed from it on every pointer movement, and the capture the preview becomes at the end.
// Pointer positions are canvas pixels; the movement is divided by the display scale, not rounded, and
// always applied to the shape as it was when the drag began.
import {
  badgeFontSizeForRadius,
  badgeRadius,
  clampRectToImage,
  handlePosition,
  moveLineEnd,
  resizeCutBand,
  resizeHandles,
  resizeRectByHandle,
  type HandleId,
  type LineEnd,
} from "../annotationGeometry";
import type { AnnotationGeometry, CaptureItem, CutoutItem, Point, Rect } from "../types";
import { BAND_MIN_LENGTH, bandExtent, CROP_MIN_SIZE, updateAnnotation, updateBand, updateStyle } from "./captureEdits";

export type DragOrigin =
  | { targetType: "ann"; annId: string; startPtrX: number; startPtrY: number; originGeometry: AnnotationGeometry }
  | { targetType: "crop"; startPtrX: number; startPtrY: number; originCrop: Rect }
  | {
      targetType: "cutout";
      cutoutId: string;
      startPtrX: number;
      startPtrY: number;
      originCutout: Pick<CutoutItem, "start" | "end" | "direction">;
    };

export type LivePreview =
  | { kind: "crop"; rect: Rect }
  | { kind: "cutout"; cutoutId: string; start: number; end: number }
  | { kind: "ann"; annId: string; geometry: AnnotationGeometry }
  | { kind: "badge"; annId: string; badgeFontSize: number };

/** Which handle is dragged: a corner or edge of a rectangle, an end of a line or band, a badge's size. */
export type DragHandle = HandleId | LineEnd | "size";

export interface DragContext {
  capture: CaptureItem;
  scale: number;
  /** Shift held, from the pointer event or the keyboard. */
  shift: boolean;
}

/** The shape as it would be if the drag ended with the pointer at `pointer`. */
export function dragPreview(origin: DragOrigin, handle: DragHandle, pointer: Point, ctx: DragContext): LivePreview {
  const dx = (pointer.x - origin.startPtrX) / ctx.scale;
  const dy = (pointer.y - origin.startPtrY) / ctx.scale;
  switch (origin.targetType) {
    case "crop": {
      const resized = resizeRectByHandle(origin.originCrop, handle as HandleId, dx, dy, {
        minSize: CROP_MIN_SIZE,
        keepSquare: ctx.shift,
      });
      return { kind: "crop", rect: clampRectToImage(resized, ctx.capture.width, ctx.capture.height, CROP_MIN_SIZE) };
    }
    case "cutout": {
      const band = origin.originCutout;
      const delta = band.direction === "horizontal" ? dy : dx;
      const span = resizeCutBand(
        band.start,
        band.end,
        handle as LineEnd,
        delta,
        bandExtent(ctx.capture, band.direction),
        BAND_MIN_LENGTH,
      );
      return { kind: "cutout", cutoutId: origin.cutoutId, ...span };
    }
    case "ann":
      return annotationPreview(origin, handle, pointer, dx, dy, ctx);
  }
}

function annotationPreview(
  origin: Extract<DragOrigin, { targetType: "ann" }>,
  handle: DragHandle,
  pointer: Point,
  dx: number,
  dy: number,
  ctx: DragContext,
): LivePreview {
  const geometry = origin.originGeometry;
  if (geometry.shape === "point") {
    const distance = Math.hypot(pointer.x - geometry.x * ctx.scale, pointer.y - geometry.y * ctx.scale) / ctx.scale;
    return { kind: "badge", annId: origin.annId, badgeFontSize: badgeFontSizeForRadius(distance) };
  }
  if (geometry.shape === "line") {
    const [x1, y1, x2, y2] = geometry.points;
    const end = handle as LineEnd;
    const dragged = end === "start" ? { x: x1 + dx, y: y1 + dy } : { x: x2 + dx, y: y2 + dy };
    return {
      kind: "ann",
      annId: origin.annId,
      geometry: { shape: "line", points: moveLineEnd(geometry.points, end, dragged, ctx.shift) },
    };
  }
  const kind = ctx.capture.annotations.find((a) => a.id === origin.annId)?.kind;
  const rect = resizeRectByHandle(geometry, handle as HandleId, dx, dy, {
    keepSquare: kind === "ellipse" && ctx.shift,
  });
  return { kind: "ann", annId: origin.annId, geometry: { shape: "rect", ...rect } };
}

/** The capture with the previewed shape in place of the stored one. */
export function applyPreview(capture: CaptureItem, preview: LivePreview | null): CaptureItem {
  switch (preview?.kind) {
    case "crop":
      return { ...capture, crop: preview.rect };
    case "cutout":
      return updateBand(capture, preview.cutoutId, (band) => ({ ...band, start: preview.start, end: preview.end }));
    case "ann":
      return updateAnnotation(capture, preview.annId, (a) => ({ ...a, geometry: preview.geometry }));
    case "badge":
      return updateStyle(capture, preview.annId, { fontSize: preview.badgeFontSize });
    default:
      return capture;
  }
}

/** Where the dragged handle sits on the canvas for a shape, so that it sticks to the corner, end or
 *  edge that the rules allow. */
export function handleSpot(capture: CaptureItem, preview: LivePreview, handle: DragHandle, scale: number): Point {
  const shown = applyPreview(capture, preview);
  switch (preview.kind) {
    case "crop":
      return handlePosition(preview.rect, handle as HandleId, scale);
    case "cutout": {
      const band = shown.cutouts?.find((b) => b.id === preview.cutoutId);
      return band ? bandHandlePosition(capture, band, handle as LineEnd, scale) : { x: 0, y: 0 };
    }
    default: {
      const annotation = shown.annotations.find((a) => a.id === preview.annId);
      return annotation
        ? (annotationHandlePositions(annotation.geometry, annotation.style, scale)[handle] ?? { x: 0, y: 0 })
        : { x: 0, y: 0 };
    }
  }
}

/** A band's handle: on the dragged edge, halfway along the other axis. */
export function bandHandlePosition(capture: CaptureItem, band: CutoutItem, edge: LineEnd, scale: number): Point {
  const along = (edge === "start" ? band.start : band.end) * scale;
  return band.direction === "horizontal"
    ? { x: (capture.width * scale) / 2, y: along }
    : { x: along, y: (capture.height * scale) / 2 };
}

const SQRT_HALF = Math.SQRT1_2;

/** The handles of an annotation on the canvas: eight for a rectangle, two for a line, one for a badge. */
export function annotationHandlePositions(
  geometry: AnnotationGeometry,
  style: { fontSize?: number | null },
  scale: number,
): Partial<Record<DragHandle, Point>> {
  if (geometry.shape === "line") {
    const [x1, y1, x2, y2] = geometry.points;
    return { start: { x: x1 * scale, y: y1 * scale }, end: { x: x2 * scale, y: y2 * scale } };
  }
  if (geometry.shape === "point") {
    const offset = badgeRadius(style) * scale * SQRT_HALF;
    return { size: { x: geometry.x * scale + offset, y: geometry.y * scale + offset } };
  }
  return Object.fromEntries(resizeHandles.map(({ id }) => [id, handlePosition(geometry, id, scale)]));
}
