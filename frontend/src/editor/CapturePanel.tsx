// The pictures of the shown step: one tab per picture, the retake button and the annotation editor of
// the shown picture. Drawn again only when the pictures, the choice among them or the badge numbering
// change: typing into the step's sentence leaves the canvas alone.
import { memo } from "react";
import { AnnotationEditor } from "../annotation/AnnotationEditor";
import type { BadgeNumberingMode } from "../annotationGeometry";
import { RefreshIcon } from "../icons";
import type { CaptureItem } from "../types";
import { LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";
import { replaceCapture, shownCaptureIndex } from "./guideEdits";
import type { Edit } from "./StepEditor";

/** How the screen numbers badges; the same callbacks from one document to the next. */
export interface BadgeContext {
  mode: BadgeNumberingMode;
  onChangeMode: (mode: BadgeNumberingMode) => void;
  onRenumber: () => void;
}

export interface CapturePanelProps {
  stepId: string;
  captures: CaptureItem[];
  selectedIndex: number;
  badges: BadgeContext;
  /** The number of the next badge placed on the shown picture. */
  nextBadgeNumber: number;
  onEdit: Edit;
  onSelectCapture: (index: number) => void;
  onRetake: (stepId: string, captureId: string) => void;
}

export const CapturePanel = memo(function CapturePanel({
  stepId,
  captures,
  selectedIndex,
  badges,
  onEdit,
  ...props
}: CapturePanelProps) {
  const capture = captures[shownCaptureIndex(captures, selectedIndex)];
  return (
    <section className="space-y-2">
      <div role="tablist" className="flex flex-wrap items-center gap-1">
        {captures.map((c, index) => (
          <button
            key={c.id}
            type="button"
            role="tab"
            aria-selected={index === selectedIndex}
            onClick={() => props.onSelectCapture(index)}
            className={`rounded-md px-2.5 py-1 text-sm ${
              index === selectedIndex ? "bg-slate-800 text-white" : "bg-slate-200 text-slate-700 hover:bg-slate-300"
            }`}
          >
            {EDITOR_TEXT.imageTab + (index + 1)}
          </button>
        ))}
        <LabelButton
          label={EDITOR_TEXT.retake}
          icon={RefreshIcon}
          onClick={() => props.onRetake(stepId, capture.id)}
          className="ml-auto border border-slate-300 text-slate-700 hover:bg-slate-100"
        />
      </div>
      <AnnotationEditor
        capture={capture}
        nextBadgeNumber={props.nextBadgeNumber}
        badgeNumberingMode={badges.mode}
        onChangeBadgeNumberingMode={badges.onChangeMode}
        onRenumberBadges={badges.onRenumber}
        onChangeCapture={(changed) => onEdit((d) => replaceCapture(d, stepId, selectedIndex, changed))}
      />
    </section>
  );
});
