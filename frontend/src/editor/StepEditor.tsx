// The editing pane of a step: its instruction and expected result, its sub-steps and its pictures.
import { computeNextBadgeNumber } from "../annotationGeometry";
import type { GuideDocument, GuideItem, StepItem } from "../types";
import { CapturePanel, type BadgeContext } from "./CapturePanel";
import { EDITOR_TEXT } from "./editorTexts";
import { LabelledField, TEXT_INPUT_CLASS } from "./fields";
import {
  removeSubStep,
  setExpectedResult,
  setStepInstruction,
  setSubStepInstruction,
  shownCaptureIndex,
} from "./guideEdits";

export type Edit = (change: (document: GuideDocument) => GuideDocument) => void;

export interface StepEditorProps {
  step: StepItem;
  /** The guide's top-level items, for the numbering of badges across the guide. */
  items: GuideItem[];
  language: string;
  labels: Map<string, string>;
  captureIndex: number;
  badges: BadgeContext;
  onEdit: Edit;
  /** A change typed into one of the text fields. */
  onType: Edit;
  onSelectCapture: (index: number) => void;
  onRetake: (stepId: string, captureId: string) => void;
}

export function StepEditor({
  step,
  items,
  language,
  labels,
  captureIndex,
  badges,
  onEdit,
  onType,
  ...props
}: StepEditorProps) {
  return (
    <div className="space-y-4">
      <div className="grid gap-3 sm:grid-cols-2">
        <LabelledField
          label={EDITOR_TEXT.stepLabelBefore + (labels.get(step.id) ?? "") + EDITOR_TEXT.stepLabelAfter}
          rows={2}
          value={step.text[language]?.instruction ?? ""}
          onChange={(text) => onType((d) => setStepInstruction(d, step.id, text))}
        />
        <LabelledField
          label={EDITOR_TEXT.expectedResult}
          rows={2}
          placeholder={EDITOR_TEXT.expectedResultPlaceholder}
          value={step.expectedResult?.[language] ?? ""}
          onChange={(text) => onType((d) => setExpectedResult(d, step.id, text))}
        />
      </div>
      {step.subSteps && step.subSteps.length > 0 && (
        <section className="rounded-lg border border-slate-200 p-3 dark:border-slate-700">
          <h3 className="mb-2 text-sm font-bold">{EDITOR_TEXT.subStepList}</h3>
          <ul className="space-y-1">
            {step.subSteps.map((subStep) => (
              <li key={subStep.id} className="flex items-center gap-2">
                <span className="w-10 shrink-0 text-sm font-bold">{labels.get(subStep.id)}</span>
                <input
                  aria-label={labels.get(subStep.id)}
                  value={subStep.text[language]?.instruction ?? ""}
                  onChange={(event) => onType((d) => setSubStepInstruction(d, step.id, subStep.id, event.target.value))}
                  className={TEXT_INPUT_CLASS}
                />
                <button
                  type="button"
                  onClick={() => onEdit((d) => removeSubStep(d, step.id, subStep.id))}
                  className="shrink-0 text-sm text-rose-600 hover:underline"
                >
                  {EDITOR_TEXT.remove}
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      {step.captures.length > 0 && (
        <CapturePanel
          stepId={step.id}
          captures={step.captures}
          selectedIndex={captureIndex}
          badges={badges}
          nextBadgeNumber={computeNextBadgeNumber(
            badges.mode,
            step.captures[shownCaptureIndex(step.captures, captureIndex)],
            items,
          )}
          onEdit={onEdit}
          onSelectCapture={props.onSelectCapture}
          onRetake={props.onRetake}
        />
      )}
    </div>
  );
}
