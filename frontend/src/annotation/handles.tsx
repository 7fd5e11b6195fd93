// The editor's own drag handles: square ones on the corners and edges of rectangles, round ones on line
// ends, band edges and a badge's rim. A handle reports the pointer in canvas pixels and is put back by
// its owner where the dragged shape places it.
import type Konva from "konva";
import { useRef } from "react";
import { Circle, Rect } from "react-konva";
import type { Point } from "../types";

export interface HandleLook {
  shape: "square" | "round";
  stroke: string;
  cursor: string;
  radius?: number;
}

export interface HandleDrag {
  onStart: (pointer: Point) => void;
  /** Returns where the handle now belongs. */
  onMove: (pointer: Point, shift: boolean) => Point;
  onEnd: () => void;
}

const SQUARE_SIZE = 10;
const ROUND_RADIUS = 6;

function pointerOf(event: Konva.KonvaEventObject<unknown>): Point {
  return event.target.getStage()?.getPointerPosition() ?? { x: 0, y: 0 };
}

function setCursor(event: Konva.KonvaEventObject<MouseEvent>, cursor: string) {
  const container = event.target.getStage()?.container();
  if (container) container.style.cursor = cursor;
}

export function Handle({
  at,
  look,
  drag,
  restCursor,
}: {
  at: Point;
  look: HandleLook;
  drag: HandleDrag;
  restCursor: string;
}) {
  // The drag starts after the first movement; the movement counts from where the button went down.
  const pressedAt = useRef<Point | null>(null);
  const common = {
    x: at.x,
    y: at.y,
    fill: "#FFFFFF",
    stroke: look.stroke,
    strokeWidth: 2,
    draggable: true,
    onMouseEnter: (e: Konva.KonvaEventObject<MouseEvent>) => setCursor(e, look.cursor),
    onMouseLeave: (e: Konva.KonvaEventObject<MouseEvent>) => setCursor(e, restCursor),
    onClick: (e: Konva.KonvaEventObject<MouseEvent>) => {
      e.cancelBubble = true;
    },
    onPointerDown: (e: Konva.KonvaEventObject<PointerEvent>) => {
      pressedAt.current = e.target.getStage()?.getPointerPosition() ?? null;
    },
    onDragStart: (e: Konva.KonvaEventObject<DragEvent>) => {
      e.cancelBubble = true;
      drag.onStart(pressedAt.current ?? pointerOf(e));
    },
    onDragMove: (e: Konva.KonvaEventObject<DragEvent>) => {
      e.cancelBubble = true;
      e.target.position(drag.onMove(pointerOf(e), e.evt.shiftKey));
    },
    onDragEnd: (e: Konva.KonvaEventObject<DragEvent>) => {
      e.cancelBubble = true;
      drag.onEnd();
    },
  };
  if (look.shape === "round") return <Circle {...common} radius={look.radius ?? ROUND_RADIUS} />;
  return (
    <Rect
      {...common}
      width={SQUARE_SIZE}
      height={SQUARE_SIZE}
      offsetX={SQUARE_SIZE / 2}
      offsetY={SQUARE_SIZE / 2}
      cornerRadius={2}
    />
  );
}

/** The dashed outline of a selected rectangle annotation; it ignores the pointer. */
export function SelectionOutline({ x, y, width, height }: { x: number; y: number; width: number; height: number }) {
  return (
    <Rect
      x={x}
      y={y}
      width={width}
      height={height}
      stroke="#0EA5E9"
      strokeWidth={1.5}
      dash={[5, 4]}
      listening={false}
    />
  );
}
