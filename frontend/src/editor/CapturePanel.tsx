// The pictures of the shown step: one tab per picture, the retake button and the annotation editor of
// the shown picture.
import { AnnotationEditor } from "../annotation/AnnotationEditor";
import { computeNextBadgeNumber, type BadgeNumberingMode } from "../annotationGeometry";
import { RefreshIcon } from "../icons";
import type { CaptureItem, GuideItem, StepItem } from "../types";
import { LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";
import { shownCaptureIndex } from "./guideEdits";

export interface BadgeContext {
  items: GuideItem[];
  mode: BadgeNumberingMode;
  onChangeMode: (mode: BadgeNumberingMode) => void;
  onRenumber: () => void;
}

export interface CapturePanelProps {
  step: StepItem;
  selectedIndex: number;
  badges: BadgeContext;
  onSelectCapture: (index: number) => void;
  onRetake: (captureId: string) => void;
  onChangeCapture: (capture: CaptureItem) => void;
}

export function CapturePanel({ step, selectedIndex, badges, ...props }: CapturePanelProps) {
  const capture = step.captures[shownCaptureIndex(step, selectedIndex)];
  return (
    <section className="space-y-2">
      <div role="tablist" className="flex flex-wrap items-center gap-1">
        {step.captures.map((c, index) => (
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
          onClick={() => props.onRetake(capture.id)}
          className="ml-auto border border-slate-300 text-slate-700 hover:bg-slate-100"
        />
      </div>
      <AnnotationEditor
        capture={capture}
        nextBadgeNumber={computeNextBadgeNumber(badges.mode, capture, badges.items)}
        badgeNumberingMode={badges.mode}
        onChangeBadgeNumberingMode={badges.onChangeMode}
        onRenumberBadges={badges.onRenumber}
        onChangeCapture={props.onChangeCapture}
      />
    </section>
  );
}
