// The crop and the cut bands as they are marked in the editor; the picture itself is never changed.
import type { ComponentProps } from "react";
import { Rect } from "react-konva";
import type { CutoutItem, Rect as PictureRect } from "../types";

type RectNodeProps = Omit<ComponentProps<typeof Rect>, "x" | "y" | "width" | "height">;

export function CropMark({
  crop,
  scale,
  selected,
  ...node
}: { crop: PictureRect; scale: number; selected: boolean } & RectNodeProps) {
  return (
    <Rect
      x={crop.x * scale}
      y={crop.y * scale}
      width={crop.w * scale}
      height={crop.h * scale}
      fill="rgba(245, 158, 11, 0.06)"
      stroke="#F59E0B"
      strokeWidth={selected ? 2.5 : 2}
      dash={[8, 4]}
      {...node}
    />
  );
}

const MIN_BAND_THICKNESS = 4;

/** A band across the whole canvas between its two edges, at least a few canvas pixels thick. */
export function BandMark({
  band,
  canvas,
  scale,
  selected,
  ...node
}: { band: CutoutItem; canvas: { width: number; height: number }; scale: number; selected: boolean } & RectNodeProps) {
  const start = band.start * scale;
  const thickness = Math.max(MIN_BAND_THICKNESS, (band.end - band.start) * scale);
  const place =
    band.direction === "horizontal"
      ? { x: 0, y: start, width: canvas.width, height: thickness }
      : { x: start, y: 0, width: thickness, height: canvas.height };
  return (
    <Rect
      {...place}
      fill="#A855F7"
      opacity={selected ? 0.3 : 0.22}
      stroke="#9333EA"
      strokeWidth={selected ? 2 : 1.5}
      dash={[6, 4]}
      {...node}
    />
  );
}
