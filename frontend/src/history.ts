// The edit history of the open guide and the numbers shown beside its steps.
import type { GuideDocument, GuideItem, StepItem } from "./types";

/** An immutable history; documents are held by reference, so an unchanged one is known by identity. */
export interface UndoHistory {
  past: GuideDocument[];
  present: GuideDocument;
  future: GuideDocument[];
  maxEntries: number;
}

export const DEFAULT_HISTORY_ENTRIES = 100;

export function createHistory(document: GuideDocument, maxEntries = DEFAULT_HISTORY_ENTRIES): UndoHistory {
  return { past: [], present: document, future: [], maxEntries };
}

function boundedPast(past: GuideDocument[], maxEntries: number): GuideDocument[] {
  return past.length > maxEntries ? past.slice(past.length - maxEntries) : past;
}

export function pushHistory(history: UndoHistory, document: GuideDocument): UndoHistory {
  if (document === history.present) return history;
  return {
    past: boundedPast([...history.past, history.present], history.maxEntries),
    present: document,
    future: [],
    maxEntries: history.maxEntries,
  };
}

export function canUndo(history: UndoHistory): boolean {
  return history.past.length > 0;
}

export function canRedo(history: UndoHistory): boolean {
  return history.future.length > 0;
}

export function undoHistory(history: UndoHistory): UndoHistory {
  if (!canUndo(history)) return history;
  return {
    past: history.past.slice(0, -1),
    present: history.past[history.past.length - 1],
    future: [history.present, ...history.future],
    maxEntries: history.maxEntries,
  };
}

export function redoHistory(history: UndoHistory): UndoHistory {
  if (!canRedo(history)) return history;
  return {
    past: boundedPast([...history.past, history.present], history.maxEntries),
    present: history.future[0],
    future: history.future.slice(1),
    maxEntries: history.maxEntries,
  };
}

/** The steps that carry a number, in document order: top-level steps and the steps directly inside
 *  the cases of top-level branches. Deeper branches are not walked. */
export function numberedSteps(items: GuideItem[]): StepItem[] {
  return items.flatMap((item) => {
    if (item.type === "step") return [item];
    if (item.type === "branch")
      return item.cases.flatMap((branchCase) =>
        branchCase.items.filter((inner): inner is StepItem => inner.type === "step"),
      );
    return [];
  });
}

/** The label of the sub-step at `index` (from 0) of the step labelled `stepLabel`. */
export const subStepLabel = (stepLabel: string, index: number) => `${stepLabel}.${index + 1}`;

/** Maps item ids to their labels: "n" for numbered steps, one running count, "n.k" for sub-steps. */
export function numberSteps(items: GuideItem[]): Map<string, string> {
  const labels = new Map<string, string>();
  numberedSteps(items).forEach((step, index) => {
    const number = String(index + 1);
    labels.set(step.id, number);
    step.subSteps?.forEach((subStep, k) => labels.set(subStep.id, subStepLabel(number, k)));
  });
  return labels;
}
