// The canvas editor of one capture: draws it with its crop, bands and annotations and hands every
// finished change back as a whole new capture. The stored picture is never changed here: crop, bands
// and frames are only marked, and applied when the picture is rendered for export.
import { useEffect, useRef, useState } from "react";
import type { BadgeNumberingMode } from "../annotationGeometry";
import { backend } from "../backend";
import type { CaptureItem, OcrResult, Point } from "../types";
import { AnnotationCanvas } from "./AnnotationCanvas";
import { ANNOTATION_TEXT, type AnnotationTool } from "./annotationTexts";
import { AnnotationToolbar } from "./AnnotationToolbar";
import {
  badgeNumberFor,
  DEFAULT_COLOR,
  DEFAULT_WIDTH,
  deleteSelection,
  liveSelection,
  placeWithTool,
  selectedAnnotation,
  toggleCrop,
  toggleCutBand,
  toolAfterPlacing,
  type Selection,
} from "./captureEdits";
import { useEditorKeys, usePicture, useViewSize } from "./editorHooks";
import { OcrPanel } from "./OcrPanel";
import { StyleBar } from "./StyleBar";
import { canvasSize, displayScale, picturePoint } from "./viewLayout";

export interface AnnotationEditorProps {
  capture: CaptureItem;
  onChangeCapture: (capture: CaptureItem) => void;
  nextBadgeNumber?: number;
  badgeNumberingMode?: BadgeNumberingMode;
  onChangeBadgeNumberingMode?: (mode: BadgeNumberingMode) => void;
  onRenumberBadges?: () => void;
}

/** The OCR answer with the picture it was read from. */
interface OcrShown {
  pictureKey: string;
  result: OcrResult;
}

export function AnnotationEditor(props: AnnotationEditorProps) {
  const { capture, onChangeCapture } = props;
  const [tool, setTool] = useState<AnnotationTool>("select");
  // The selection belongs to the capture it was made on; another capture shown starts without one.
  const [picked, setPicked] = useState<{ captureId: string; selection: Selection }>({
    captureId: capture.id,
    selection: null,
  });
  const [current, setCurrent] = useState({ color: DEFAULT_COLOR, strokeWidth: DEFAULT_WIDTH });
  const [calloutText, setCalloutText] = useState<string>(ANNOTATION_TEXT.defaultCalloutText);
  const [shiftHeld, setShiftHeld] = useState(false);
  const [ocr, setOcr] = useState<OcrShown | null>(null);
  const containerRef = useRef<HTMLDivElement>(null);
  const picture = usePicture(capture.imageFile, capture.sha256);
  const view = useViewSize(containerRef);

  const pictureKey = `${capture.imageFile}\n${capture.sha256}`;
  const pictureKeyRef = useRef(pictureKey);
  pictureKeyRef.current = pictureKey;
  useEffect(() => setOcr(null), [pictureKey]);

  const selection = picked.captureId === capture.id ? liveSelection(capture, picked.selection) : null;
  const select = (next: Selection) => setPicked({ captureId: capture.id, selection: next });
  const annotation = selectedAnnotation(capture, selection);
  const scale = displayScale(capture, view);
  const canvas = canvasSize(capture, scale);

  const deleteSelected = () => {
    const next = deleteSelection(capture, selection);
    if (!next) return;
    onChangeCapture(next);
    select(null);
  };
  useEditorKeys({
    onShift: setShiftHeld,
    onClear: () => {
      select(null);
      setTool("select");
    },
    onDelete: deleteSelected,
  });

  const clickCanvas = (pointer: Point | null) => {
    if (tool === "select") return select(null);
    if (!pointer) return;
    const badgeNumber = badgeNumberFor(capture, props.nextBadgeNumber);
    const placed = placeWithTool(capture, tool, picturePoint(pointer, scale), { ...current, calloutText, badgeNumber });
    onChangeCapture(placed.capture);
    select(placed.selection);
    setTool(toolAfterPlacing(tool));
  };

  const applyEdit = (edit: { capture: CaptureItem; selection: Selection }) => {
    onChangeCapture(edit.capture);
    select(edit.selection);
  };

  const readText = () => {
    const askedFor = pictureKey;
    backend
      .extractTextFromCapture(capture.imageFile)
      .then((result) => {
        if (pictureKeyRef.current === askedFor) setOcr({ pictureKey: askedFor, result });
      })
      .catch(() => undefined);
  };

  const deleteLabel =
    selection === null
      ? null
      : selection.type === "ann"
        ? ANNOTATION_TEXT.deleteAnnotation
        : ANNOTATION_TEXT.removeRegion;

  return (
    <div className="space-y-2">
      <AnnotationToolbar
        tool={tool}
        onTool={setTool}
        badgeNumberingMode={props.badgeNumberingMode ?? "per_step"}
        onChangeBadgeNumberingMode={props.onChangeBadgeNumberingMode}
        onRenumberBadges={props.onRenumberBadges}
        hasBands={(capture.cutouts ?? []).length > 0}
        onToggleBand={() => applyEdit(toggleCutBand(capture, selection))}
        hasCrop={capture.crop !== null}
        onToggleCrop={() => applyEdit(toggleCrop(capture, selection))}
        framePreset={capture.frameStyle?.preset ?? "none"}
        onFramePreset={(preset) => onChangeCapture({ ...capture, frameStyle: { preset } })}
        onReadText={readText}
        deleteLabel={deleteLabel}
        onDelete={deleteSelected}
      />
      <StyleBar
        capture={capture}
        selection={selection}
        annotation={annotation}
        current={current}
        shiftHeld={shiftHeld}
        onChangeCapture={onChangeCapture}
        onCurrent={setCurrent}
        onSelect={select}
      />
      {tool === "callout" && (
        <label className="flex items-center gap-2 text-xs text-slate-600">
          {ANNOTATION_TEXT.newCalloutText}
          <input
            type="text"
            aria-label={ANNOTATION_TEXT.newCalloutText}
            value={calloutText}
            onChange={(e) => setCalloutText(e.target.value)}
            className="w-48 rounded border border-slate-300 px-1"
          />
          <span>{ANNOTATION_TEXT.newCalloutHint}</span>
        </label>
      )}
      {ocr?.pictureKey === pictureKey && <OcrPanel result={ocr.result} />}
      <div
        ref={containerRef}
        className={`overflow-auto rounded border border-slate-300 bg-slate-100 ${tool === "select" ? "cursor-default" : "cursor-crosshair"}`}
        style={{ maxHeight: view.height + 20 }}
      >
        <AnnotationCanvas
          key={capture.id}
          capture={capture}
          picture={picture}
          scale={scale}
          canvas={canvas}
          tool={tool}
          selection={selection}
          shiftHeld={shiftHeld}
          onSelect={select}
          onCanvasClick={clickCanvas}
          onChangeCapture={onChangeCapture}
        />
      </div>
    </div>
  );
}
