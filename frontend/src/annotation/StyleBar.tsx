// The style bar: what the selected crop, band or annotation offers, or the settings for new shapes,
// and a hint on how to shape the selection. Every change to the capture is handed back at once.
import type { ReactNode } from "react";
import type { AnnotationItem, AnnotationStyle, CaptureItem, CutoutItem } from "../types";
import {
  ANNOTATION_TEXT,
  annotationPalette,
  bandDirections,
  bandEdgeStyles,
  strokeWidthPresets,
} from "./annotationTexts";
import {
  clampWidth,
  DEFAULT_FONT_SIZE,
  parseBadgeNumber,
  selectionHint,
  selectionTitle,
  shownStyle,
  turnBand,
  updateAnnotation,
  updateBand,
  updateStyle,
  type Selection,
} from "./captureEdits";
import { ChoiceButton } from "./ChoiceButton";

export interface StyleBarProps {
  capture: CaptureItem;
  selection: Selection;
  annotation: AnnotationItem | undefined;
  current: { color: string; strokeWidth: number };
  shiftHeld: boolean;
  onChangeCapture: (capture: CaptureItem) => void;
  onCurrent: (current: { color: string; strokeWidth: number }) => void;
  onSelect: (selection: Selection) => void;
}

const HEX_COLOR = /^#[0-9a-f]{6}$/i;

function Labelled({ label, children }: { label: string; children: ReactNode }) {
  return (
    <span className="inline-flex items-center gap-1">
      <span className="text-xs text-slate-500">{label}</span>
      {children}
    </span>
  );
}

export function StyleBar(props: StyleBarProps) {
  const { capture, selection, annotation } = props;
  const band = selection?.type === "band" ? capture.cutouts?.find((b) => b.id === selection.id) : undefined;
  const region = selection?.type === "crop" || band !== undefined;
  const kind = annotation?.kind;
  return (
    <section
      aria-label={ANNOTATION_TEXT.styleBar}
      className="flex flex-wrap items-center gap-3 rounded-md bg-slate-50 px-2 py-1.5 text-sm"
    >
      <strong className="text-xs text-slate-700">{selectionTitle(selection, annotation)}</strong>
      {selection?.type === "crop" && (
        <ChoiceButton
          onClick={() => {
            props.onChangeCapture({ ...capture, crop: null });
            props.onSelect(null);
          }}
        >
          {ANNOTATION_TEXT.clearCrop}
        </ChoiceButton>
      )}
      {band && <BandControls capture={capture} band={band} onChangeCapture={props.onChangeCapture} />}
      {!region && kind !== "redact" && <ColorControls {...props} />}
      {!region && kind !== "badge" && kind !== "redact" && <WidthControls {...props} />}
      {annotation && <KindControls capture={capture} annotation={annotation} onChangeCapture={props.onChangeCapture} />}
      <span className="ml-auto text-xs text-slate-500">{selectionHint(selection, annotation, props.shiftHeld)}</span>
    </section>
  );
}

function BandControls({
  capture,
  band,
  onChangeCapture,
}: {
  capture: CaptureItem;
  band: CutoutItem;
  onChangeCapture: (c: CaptureItem) => void;
}) {
  return (
    <>
      <Labelled label={ANNOTATION_TEXT.direction}>
        {bandDirections.map(({ direction, label }) => (
          <ChoiceButton
            key={direction}
            active={band.direction === direction}
            onClick={() => onChangeCapture(turnBand(capture, band.id, direction))}
          >
            {label}
          </ChoiceButton>
        ))}
      </Labelled>
      <Labelled label={ANNOTATION_TEXT.edge}>
        {bandEdgeStyles.map(({ edgeStyle, label }) => (
          <ChoiceButton
            key={edgeStyle}
            active={band.edgeStyle === edgeStyle}
            onClick={() => onChangeCapture(updateBand(capture, band.id, (b) => ({ ...b, edgeStyle })))}
          >
            {label}
          </ChoiceButton>
        ))}
      </Labelled>
    </>
  );
}

/** Sets a style key on the selected annotation, or the setting for new shapes without a selection. */
function styleSetter(props: StyleBarProps) {
  return (style: { color: string } | { strokeWidth: number }) => {
    if (props.annotation) props.onChangeCapture(updateStyle(props.capture, props.annotation.id, style));
    else props.onCurrent({ ...props.current, ...style });
  };
}

function ColorControls(props: StyleBarProps) {
  const shown = shownStyle(props.annotation, props.current).color;
  const setStyle = styleSetter(props);
  return (
    <Labelled label={ANNOTATION_TEXT.color}>
      {annotationPalette.map(({ label, color }) => (
        <button
          key={color}
          type="button"
          title={label}
          aria-label={ANNOTATION_TEXT.swatchPrefix + label + ANNOTATION_TEXT.swatchSuffix}
          aria-pressed={shown.toLowerCase() === color.toLowerCase()}
          onClick={() => setStyle({ color })}
          className={`h-5 w-5 rounded-full border border-slate-300 ${
            shown.toLowerCase() === color.toLowerCase() ? "ring-2 ring-sky-500 ring-offset-1" : ""
          }`}
          style={{ backgroundColor: color }}
        />
      ))}
      <span className="text-xs text-slate-500">{ANNOTATION_TEXT.freeColor}</span>
      <input
        type="color"
        aria-label={ANNOTATION_TEXT.freeColorInput}
        value={HEX_COLOR.test(shown) ? shown.toLowerCase() : "#000000"}
        onChange={(e) => setStyle({ color: e.target.value })}
        className="h-6 w-8 cursor-pointer"
      />
    </Labelled>
  );
}

function WidthControls(props: StyleBarProps) {
  const shown = Math.round(shownStyle(props.annotation, props.current).strokeWidth);
  const setStyle = styleSetter(props);
  const setWidth = (width: number) => setStyle({ strokeWidth: clampWidth(width) });
  return (
    <Labelled label={ANNOTATION_TEXT.width}>
      {strokeWidthPresets.map((width) => (
        <ChoiceButton key={width} active={shown === width} onClick={() => setWidth(width)}>
          {width + ANNOTATION_TEXT.px}
        </ChoiceButton>
      ))}
      <input
        type="range"
        min={1}
        max={16}
        aria-label={ANNOTATION_TEXT.widthSlider}
        value={shown}
        onChange={(e) => setWidth(Number(e.target.value))}
      />
      <span className="text-xs text-slate-600">{shown + ANNOTATION_TEXT.px}</span>
    </Labelled>
  );
}

interface KindControlsProps {
  capture: CaptureItem;
  annotation: AnnotationItem;
  onChangeCapture: (capture: CaptureItem) => void;
}

function KindControls({ capture, annotation, onChangeCapture }: KindControlsProps) {
  const setStyle = (style: AnnotationStyle) => onChangeCapture(updateStyle(capture, annotation.id, style));
  const fontSize = Math.round(annotation.style.fontSize ?? DEFAULT_FONT_SIZE);
  switch (annotation.kind) {
    case "badge":
      return (
        <>
          <Labelled label={ANNOTATION_TEXT.badgeSize}>
            <input
              type="range"
              min={8}
              max={48}
              aria-label={ANNOTATION_TEXT.badgeSizeSlider}
              value={fontSize}
              onChange={(e) => setStyle({ fontSize: Number(e.target.value) })}
            />
            <span className="text-xs text-slate-600">{fontSize}</span>
          </Labelled>
          <Labelled label={ANNOTATION_TEXT.badgeNumber}>
            <input
              type="number"
              min={1}
              max={999}
              aria-label={ANNOTATION_TEXT.badgeNumber}
              value={annotation.style.number ?? 1}
              onChange={(e) => setStyle({ number: parseBadgeNumber(e.target.value) })}
              className="w-16 rounded border border-slate-300 px-1 text-xs"
            />
          </Labelled>
        </>
      );
    case "callout":
      return (
        <>
          <Labelled label={ANNOTATION_TEXT.calloutText}>
            <input
              type="text"
              aria-label={ANNOTATION_TEXT.calloutText}
              value={annotation.text ?? ""}
              onChange={(e) =>
                onChangeCapture(updateAnnotation(capture, annotation.id, (a) => ({ ...a, text: e.target.value })))
              }
              className="w-40 rounded border border-slate-300 px-1 text-xs"
            />
          </Labelled>
          <Labelled label={ANNOTATION_TEXT.calloutSize}>
            <input
              type="range"
              min={10}
              max={32}
              aria-label={ANNOTATION_TEXT.calloutSize}
              value={fontSize}
              onChange={(e) => setStyle({ fontSize: Number(e.target.value) })}
            />
          </Labelled>
        </>
      );
    case "redact":
      return (
        <Labelled label={ANNOTATION_TEXT.hiding}>
          <ChoiceButton active={annotation.style.method !== "solid"} onClick={() => setStyle({ method: "mosaic" })}>
            {ANNOTATION_TEXT.mosaic}
          </ChoiceButton>
          <ChoiceButton active={annotation.style.method === "solid"} onClick={() => setStyle({ method: "solid" })}>
            {ANNOTATION_TEXT.solid}
          </ChoiceButton>
        </Labelled>
      );
    default:
      return null;
  }
}
