// The annotation editor's toolbar: tools, badge numbering, cut band and crop toggles, frame preset,
// text copy and, while something is selected, the delete button.
import type { BadgeNumberingMode } from "../annotationGeometry";
import type { FrameStyle } from "../types";
import {
  ANNOTATION_TEXT,
  annotationTools,
  badgeNumberingModes,
  framePresets,
  type AnnotationTool,
} from "./annotationTexts";
import { ChoiceButton } from "./ChoiceButton";

export interface AnnotationToolbarProps {
  tool: AnnotationTool;
  onTool: (tool: AnnotationTool) => void;
  badgeNumberingMode: BadgeNumberingMode;
  onChangeBadgeNumberingMode?: (mode: BadgeNumberingMode) => void;
  onRenumberBadges?: () => void;
  hasBands: boolean;
  onToggleBand: () => void;
  hasCrop: boolean;
  onToggleCrop: () => void;
  framePreset: FrameStyle["preset"];
  onFramePreset: (preset: FrameStyle["preset"]) => void;
  onReadText: () => void;
  /** The delete button's label while something is selected. */
  deleteLabel: string | null;
  onDelete: () => void;
}

const SELECT_CLASS = "rounded-md bg-white px-1.5 py-1 text-xs text-slate-700 ring-1 ring-slate-300";

export function AnnotationToolbar(props: AnnotationToolbarProps) {
  const toolButton = (id: AnnotationTool, label: string) => (
    <ChoiceButton key={id} active={props.tool === id} onClick={() => props.onTool(id)}>
      {label}
    </ChoiceButton>
  );
  return (
    <div role="toolbar" aria-label={ANNOTATION_TEXT.toolbar} className="flex flex-wrap items-center gap-1">
      {annotationTools.map(({ id, label }) =>
        id === "badge" && props.onChangeBadgeNumberingMode ? (
          <span key={id} className="inline-flex items-center gap-1 rounded-md bg-slate-100 p-0.5">
            {toolButton(id, label)}
            <BadgeModeSelect mode={props.badgeNumberingMode} onChange={props.onChangeBadgeNumberingMode} />
            {props.onRenumberBadges && (
              <ChoiceButton onClick={props.onRenumberBadges} title={ANNOTATION_TEXT.renumberTooltip}>
                {ANNOTATION_TEXT.renumber}
              </ChoiceButton>
            )}
          </span>
        ) : (
          toolButton(id, label)
        ),
      )}
      <ChoiceButton active={props.hasBands} onClick={props.onToggleBand}>
        {props.hasBands ? ANNOTATION_TEXT.bandOff : ANNOTATION_TEXT.bandOn}
      </ChoiceButton>
      <ChoiceButton active={props.hasCrop} onClick={props.onToggleCrop}>
        {props.hasCrop ? ANNOTATION_TEXT.cropOff : ANNOTATION_TEXT.cropOn}
      </ChoiceButton>
      <select
        aria-label={ANNOTATION_TEXT.frame}
        value={props.framePreset}
        onChange={(e) => props.onFramePreset(e.target.value as FrameStyle["preset"])}
        className={SELECT_CLASS}
      >
        {framePresets.map(({ preset, label }) => (
          <option key={preset} value={preset}>
            {label}
          </option>
        ))}
      </select>
      <ChoiceButton onClick={props.onReadText}>{ANNOTATION_TEXT.ocr}</ChoiceButton>
      {props.deleteLabel && (
        <ChoiceButton onClick={props.onDelete} className="ml-auto text-red-700">
          {props.deleteLabel}
        </ChoiceButton>
      )}
    </div>
  );
}

function BadgeModeSelect({
  mode,
  onChange,
}: {
  mode: BadgeNumberingMode;
  onChange: (mode: BadgeNumberingMode) => void;
}) {
  return (
    <select
      aria-label={ANNOTATION_TEXT.numberingMode}
      value={mode}
      onChange={(e) => onChange(e.target.value as BadgeNumberingMode)}
      className={SELECT_CLASS}
    >
      {badgeNumberingModes.map(({ mode: value, label }) => (
        <option key={value} value={value}>
          {label}
        </option>
      ))}
    </select>
  );
}
