// One drawing component per annotation kind, chosen from a table: a "rect" geometry is drawn by its
// kind (anything unknown as a box), every "line" as an arrow and every "point" as a badge. Positions
// are picture pixels × scale; widths, dashes and arrow heads stay at their stored size in canvas pixels.
import type { ComponentType } from "react";
import { Arrow, Circle, Ellipse, Group, Rect, Text } from "react-konva";
import { badgeRadius } from "../annotationGeometry";
import type { AnnotationItem, AnnotationKind, AnnotationStyle } from "../types";
import { ANNOTATION_TEXT } from "./annotationTexts";
import { DEFAULT_COLOR, DEFAULT_FONT_SIZE, DEFAULT_WIDTH } from "./captureEdits";

type RectGeometry = { x: number; y: number; w: number; h: number };

export interface ShapeProps<G> {
  annotation: AnnotationItem;
  geometry: G;
  scale: number;
  selected: boolean;
}

type RectShape = ComponentType<ShapeProps<RectGeometry>>;

const stroke = (style: AnnotationStyle, color: string, width: number) => ({
  stroke: style.color ?? color,
  strokeWidth: style.strokeWidth ?? width,
});

/** An outline is grabbed by its inside too, not only by its stroke. */
const HIT_FILL = "rgba(0, 0, 0, 0)";

const canvasRect = (g: RectGeometry, scale: number) => ({
  x: g.x * scale,
  y: g.y * scale,
  width: g.w * scale,
  height: g.h * scale,
});

function BoxShape({ annotation, geometry, scale }: ShapeProps<RectGeometry>) {
  return (
    <Rect
      {...canvasRect(geometry, scale)}
      {...stroke(annotation.style, DEFAULT_COLOR, DEFAULT_WIDTH)}
      fill={HIT_FILL}
      cornerRadius={4}
    />
  );
}

function EllipseShape({ annotation, geometry, scale }: ShapeProps<RectGeometry>) {
  const { x, y, width, height } = canvasRect(geometry, scale);
  return (
    <Ellipse
      x={x + width / 2}
      y={y + height / 2}
      radiusX={Math.max(4, width / 2)}
      radiusY={Math.max(4, height / 2)}
      fill={HIT_FILL}
      {...stroke(annotation.style, DEFAULT_COLOR, DEFAULT_WIDTH)}
    />
  );
}

function RedactShape({ annotation, geometry, scale, selected }: ShapeProps<RectGeometry>) {
  return (
    <Rect
      {...canvasRect(geometry, scale)}
      fill={annotation.style.method === "solid" ? "#020617" : "#1E293B"}
      opacity={0.94}
      cornerRadius={4}
      stroke={selected ? "#38BDF8" : "#475569"}
      strokeWidth={selected ? 2 : 1}
    />
  );
}

function SpotlightShape({ annotation, geometry, scale }: ShapeProps<RectGeometry>) {
  return (
    <Rect {...canvasRect(geometry, scale)} {...stroke(annotation.style, "#FACC15", 2)} fill="#FEF08A" opacity={0.22} />
  );
}

function MagnifierShape({ annotation, geometry, scale }: ShapeProps<RectGeometry>) {
  return (
    <Rect
      {...canvasRect(geometry, scale)}
      {...stroke(annotation.style, "#2563EB", 3)}
      fill={HIT_FILL}
      dash={[4, 2]}
      cornerRadius={8}
    />
  );
}

function CalloutShape({ annotation, geometry, scale }: ShapeProps<RectGeometry>) {
  const box = canvasRect(geometry, scale);
  return (
    <Group>
      <Rect {...box} fill="#FFFBEB" {...stroke(annotation.style, "#F59E0B", 2)} cornerRadius={8} />
      <Text
        {...box}
        text={annotation.text ?? ANNOTATION_TEXT.calloutPlaceholder}
        align="center"
        verticalAlign="middle"
        padding={4}
        fill="#0F172A"
        fontSize={(annotation.style.fontSize ?? DEFAULT_FONT_SIZE) * Math.max(0.75, scale)}
      />
    </Group>
  );
}

const rectShapes: Partial<Record<AnnotationKind, RectShape>> = {
  ellipse: EllipseShape,
  redact: RedactShape,
  spotlight: SpotlightShape,
  magnifier: MagnifierShape,
  callout: CalloutShape,
};

function ArrowShape({ annotation, geometry, scale }: ShapeProps<{ points: number[] }>) {
  const width = annotation.style.strokeWidth ?? DEFAULT_WIDTH;
  const color = annotation.style.color ?? DEFAULT_COLOR;
  return (
    <Arrow
      points={geometry.points.map((v) => v * scale)}
      stroke={color}
      fill={color}
      strokeWidth={width}
      pointerLength={12 + width}
      pointerWidth={10 + width}
      hitStrokeWidth={16}
    />
  );
}

function BadgeShape({ annotation, geometry, scale, selected }: ShapeProps<{ x: number; y: number }>) {
  const radius = badgeRadius(annotation.style) * scale;
  const x = geometry.x * scale;
  const y = geometry.y * scale;
  return (
    <Group>
      <Circle
        x={x}
        y={y}
        radius={radius}
        fill={annotation.style.color ?? DEFAULT_COLOR}
        stroke={selected ? "#0EA5E9" : "#FFFFFF"}
        strokeWidth={2}
      />
      <Text
        x={x - radius}
        y={y - radius}
        width={radius * 2}
        height={radius * 2}
        text={String(annotation.style.number ?? 1)}
        align="center"
        verticalAlign="middle"
        fontStyle="bold"
        fill="#FFFFFF"
        fontSize={Math.max(8, Math.round((annotation.style.fontSize ?? DEFAULT_FONT_SIZE) * scale))}
      />
    </Group>
  );
}

/** Draws an annotation by its geometry and, for a rectangle, by its kind. */
export function AnnotationShape({ annotation, scale, selected }: Omit<ShapeProps<unknown>, "geometry">) {
  const geometry = annotation.geometry;
  const common = { annotation, scale, selected };
  if (geometry.shape === "line") return <ArrowShape {...common} geometry={geometry} />;
  if (geometry.shape === "point") return <BadgeShape {...common} geometry={geometry} />;
  const Shape = rectShapes[annotation.kind] ?? BoxShape;
  return <Shape {...common} geometry={geometry} />;
}
