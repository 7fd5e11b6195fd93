// Lists the steps made from typed text so that the user can drop those that show confidential text.
// A removal takes effect at once: the rows come from the open guide, which the root edits.
import { LabelButton } from "../editor/Buttons";
import { ModalCard } from "../editor/ModalCard";
import { BLUE_BUTTON, RED_BUTTON } from "../controls/buttonStyles";
import { TrashIcon, WarningIcon } from "../icons";
import type { StepItem } from "../types";
import { TEXT_INPUT_REVIEW_TEXT as T } from "./guideCheckTexts";

interface TextInputReviewDialogProps {
  steps: StepItem[];
  language: string;
  onRemoveStep: (stepId: string) => void;
  onClose: () => void;
}

/** The step's sentence in `language`, else in the first language it has, else empty. */
export function reviewSentence(step: StepItem, language: string): string {
  const entry = step.text[language] ?? Object.values(step.text)[0];
  return entry?.instruction ?? "";
}

export function TextInputReviewDialog({ steps, language, onRemoveStep, onClose }: TextInputReviewDialogProps) {
  return (
    <ModalCard
      label={T.dialog}
      heading={T.heading}
      closeLabel={T.close}
      onClose={onClose}
      widthClass="max-w-xl"
      heightClass="max-h-[85vh]"
      icon={
        <span className="text-amber-500">
          <WarningIcon />
        </span>
      }
    >
      <p className="mb-3 text-sm text-slate-600 dark:text-slate-300">{T.intro}</p>
      <ul className="mb-4 space-y-2">
        {steps.map((step) => (
          <li
            key={step.id}
            className="flex items-center gap-3 rounded-lg border border-slate-200 p-2 dark:border-slate-700"
          >
            <div className="min-w-0 flex-1">
              <p className="truncate text-sm font-medium">{reviewSentence(step, language)}</p>
              <p className="text-xs text-slate-500">{T.appPrefix + (step.target?.windowTitle ?? T.unknownApp)}</p>
            </div>
            <LabelButton
              label={T.remove}
              icon={TrashIcon}
              onClick={() => onRemoveStep(step.id)}
              className={RED_BUTTON}
            />
          </li>
        ))}
      </ul>
      <div className="flex justify-end">
        <LabelButton label={T.done} onClick={onClose} className={BLUE_BUTTON} />
      </div>
    </ModalCard>
  );
}
