// The canvas of the annotation editor: the picture (or a plain placeholder while it loads or when it
// is missing), the crop, the bands and the annotations in list order, each with its selection marks
// just above it. Bodies are dragged in the tool "select"; the handles of the selected shape drag a
// live preview that is handed back once, at the drag's end.
import type Konva from "konva";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { Group, Image as KonvaImage, Layer, Rect, Stage } from "react-konva";
import { handlePosition, resizeHandles, type HandleId } from "../annotationGeometry";
import type { AnnotationItem, CaptureItem, CutoutItem, Point } from "../types";
import type { AnnotationTool } from "./annotationTexts";
import { dropBand, dropCrop, moveGeometry, updateAnnotation, type Selection } from "./captureEdits";
import {
  annotationHandlePositions,
  applyPreview,
  bandHandlePosition,
  dragPreview,
  handleSpot,
  type DragHandle,
  type DragOrigin,
  type LivePreview,
} from "./dragEdits";
import { Handle, SelectionOutline, type HandleLook } from "./handles";
import { BandMark, CropMark } from "./regions";
import { AnnotationShape } from "./shapes";
import type { Size } from "./viewLayout";

export interface AnnotationCanvasProps {
  capture: CaptureItem;
  picture: HTMLImageElement | null;
  scale: number;
  canvas: Size;
  tool: AnnotationTool;
  selection: Selection;
  shiftHeld: boolean;
  onSelect: (selection: Selection) => void;
  /** A click that reached the canvas itself, with the pointer in canvas pixels when there is one. */
  onCanvasClick: (pointer: Point | null) => void;
  onChangeCapture: (capture: CaptureItem) => void;
}

type KonvaEvent<E = MouseEvent> = Konva.KonvaEventObject<E>;

/** A click on a node that takes it: the canvas underneath must not see it. */
const stop = (e: KonvaEvent) => {
  e.cancelBubble = true;
};

/** A body dropped after a drag goes back to where its props put it; the handed-back capture moves it. */
function takeDrop(e: KonvaEvent<DragEvent>, home: Point): Point {
  const dropped = e.target.position();
  e.target.position(home);
  return dropped;
}

/** What the canvas shows in place of a picture that is loading or cannot be loaded: plain, in the
 *  editor's grey. */
export const PICTURE_PLACEHOLDER_FILL = "#E2E8F0";

const DRAG_DISTANCE = 3;
const bandCursor = (band: CutoutItem) => (band.direction === "vertical" ? "ew-resize" : "ns-resize");
const squareLook = (id: HandleId, stroke: string): HandleLook => ({
  shape: "square",
  stroke,
  cursor: resizeHandles.find((h) => h.id === id)!.cursor,
});

export function AnnotationCanvas(props: AnnotationCanvasProps) {
  const { capture, scale, canvas, tool, selection } = props;
  const [preview, setPreview] = useState<LivePreview | null>(null);
  const drag = useRef<{ origin: DragOrigin; handle: DragHandle; preview: LivePreview | null } | null>(null);
  const stageRef = useRef<Konva.Stage>(null);
  const shown = applyPreview(capture, preview);
  const selecting = tool === "select";
  const restCursor = selecting ? "default" : "crosshair";

  useEffect(() => {
    const container = stageRef.current?.container();
    if (container) container.style.cursor = restCursor;
  }, [restCursor]);

  const handleDrag = (makeOrigin: (pointer: Point) => DragOrigin, handle: DragHandle) => ({
    onStart: (pointer: Point) => {
      drag.current = { origin: makeOrigin(pointer), handle, preview: null };
    },
    onMove: (pointer: Point, shift: boolean) => {
      if (!drag.current) return pointer;
      const next = dragPreview(drag.current.origin, handle, pointer, {
        capture,
        scale,
        shift: shift || props.shiftHeld,
      });
      drag.current.preview = next;
      setPreview(next);
      return handleSpot(capture, next, handle, scale);
    },
    onEnd: () => {
      const last = drag.current?.preview;
      drag.current = null;
      setPreview(null);
      if (last) props.onChangeCapture(applyPreview(capture, last));
    },
  });

  const annotationNodes = (annotation: AnnotationItem) => {
    const selected = selection?.type === "ann" && selection.id === annotation.id;
    const marks: ReactNode[] = [];
    if (selected) {
      const g = annotation.geometry;
      const origin = (p: Point): DragOrigin => ({
        targetType: "ann",
        annId: annotation.id,
        startPtrX: p.x,
        startPtrY: p.y,
        originGeometry: capture.annotations.find((a) => a.id === annotation.id)?.geometry ?? g,
      });
      if (g.shape === "rect")
        marks.push(
          <SelectionOutline key="outline" x={g.x * scale} y={g.y * scale} width={g.w * scale} height={g.h * scale} />,
        );
      const spots = annotationHandlePositions(g, annotation.style, scale);
      for (const [id, at] of Object.entries(spots) as [DragHandle, Point][]) {
        const look: HandleLook =
          g.shape === "rect"
            ? squareLook(id as HandleId, "#0284C7")
            : { shape: "round", stroke: "#0284C7", cursor: g.shape === "point" ? "nwse-resize" : "move" };
        marks.push(<Handle key={id} at={at} look={look} drag={handleDrag(origin, id)} restCursor={restCursor} />);
      }
    }
    return (
      <Group key={annotation.id}>
        <Group
          draggable={selecting}
          dragDistance={DRAG_DISTANCE}
          onClick={(e) => {
            stop(e);
            props.onSelect({ type: "ann", id: annotation.id });
          }}
          onDragStart={() => props.onSelect({ type: "ann", id: annotation.id })}
          onDragEnd={(e) => {
            const dropped = takeDrop(e, { x: 0, y: 0 });
            if (dropped.x === 0 && dropped.y === 0) return;
            const geometry = moveGeometry(annotation.geometry, dropped.x / scale, dropped.y / scale);
            props.onChangeCapture(updateAnnotation(capture, annotation.id, (a) => ({ ...a, geometry })));
          }}
        >
          <AnnotationShape annotation={annotation} scale={scale} selected={selected} />
        </Group>
        {marks}
      </Group>
    );
  };

  const regionClick = (region: Selection) => (e: KonvaEvent) => {
    if (!selecting) return; // another tool places its shape over the region
    stop(e);
    props.onSelect(region);
  };

  const cropNodes = () => {
    const crop = shown.crop;
    if (!crop) return null;
    const selected = selection?.type === "crop";
    const home = { x: crop.x * scale, y: crop.y * scale };
    return (
      <Group>
        <CropMark
          crop={crop}
          scale={scale}
          selected={selected}
          draggable={selecting}
          dragDistance={DRAG_DISTANCE}
          onClick={regionClick({ type: "crop" })}
          onDragStart={() => props.onSelect({ type: "crop" })}
          onDragEnd={(e: KonvaEvent<DragEvent>) =>
            props.onChangeCapture({ ...capture, crop: dropCrop(capture, crop, takeDrop(e, home), scale) })
          }
        />
        {selected &&
          resizeHandles.map(({ id }) => (
            <Handle
              key={id}
              at={handlePosition(crop, id, scale)}
              look={squareLook(id, "#D97706")}
              drag={handleDrag(
                (p) => ({ targetType: "crop", startPtrX: p.x, startPtrY: p.y, originCrop: capture.crop ?? crop }),
                id,
              )}
              restCursor={restCursor}
            />
          ))}
      </Group>
    );
  };

  const bandNodes = (band: CutoutItem) => {
    const selected = selection?.type === "band" && selection.id === band.id;
    const horizontal = band.direction === "horizontal";
    const home = horizontal ? { x: 0, y: band.start * scale } : { x: band.start * scale, y: 0 };
    const stored = capture.cutouts?.find((b) => b.id === band.id) ?? band;
    return (
      <Group key={band.id}>
        <BandMark
          band={band}
          canvas={canvas}
          scale={scale}
          selected={selected}
          draggable={selecting}
          dragDistance={DRAG_DISTANCE}
          dragBoundFunc={function (this: Konva.Node, pos: Konva.Vector2d) {
            const now = this.absolutePosition();
            return horizontal ? { x: now.x, y: pos.y } : { x: pos.x, y: now.y };
          }}
          onClick={regionClick({ type: "band", id: band.id })}
          onDragStart={() => props.onSelect({ type: "band", id: band.id })}
          onDragEnd={(e: KonvaEvent<DragEvent>) => {
            const dropped = takeDrop(e, home);
            props.onChangeCapture(dropBand(capture, stored, horizontal ? dropped.y : dropped.x, scale));
          }}
        />
        {selected &&
          (["start", "end"] as const).map((edge) => (
            <Handle
              key={edge}
              at={bandHandlePosition(capture, band, edge, scale)}
              look={{ shape: "round", stroke: "#7E22CE", cursor: bandCursor(band), radius: 7 }}
              drag={handleDrag(
                (p) => ({
                  targetType: "cutout",
                  cutoutId: band.id,
                  startPtrX: p.x,
                  startPtrY: p.y,
                  originCutout: { start: stored.start, end: stored.end, direction: stored.direction },
                }),
                edge,
              )}
              restCursor={restCursor}
            />
          ))}
      </Group>
    );
  };

  return (
    <Stage
      ref={stageRef}
      width={canvas.width}
      height={canvas.height}
      onClick={(e) => props.onCanvasClick(e.target.getStage()?.getPointerPosition() ?? null)}
    >
      <Layer>
        {props.picture ? (
          <KonvaImage name="bg-image" image={props.picture} width={canvas.width} height={canvas.height} />
        ) : (
          <Rect
            name="picture-placeholder"
            width={canvas.width}
            height={canvas.height}
            fill={PICTURE_PLACEHOLDER_FILL}
          />
        )}
        {cropNodes()}
        {(shown.cutouts ?? []).map(bandNodes)}
        {shown.annotations.map(annotationNodes)}
      </Layer>
    </Stage>
  );
}
