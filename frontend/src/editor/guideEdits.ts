// The edits of the guide editor as pure functions from the present document to the next one. Each copies
// only the path from the document to the changed value, so earlier documents in the edit history share
// everything else. An operation that does not apply returns the very document it was given.
import { renumberBadges, type BadgeNumberingMode } from "../annotationGeometry";
import type {
  AnnotationItem,
  BranchItem,
  CalloutItem,
  CaptureItem,
  GuideDocument,
  GuideItem,
  LocalizedText,
  SectionItem,
  StepItem,
  SubStepItem,
} from "../types";
import { DEFAULT_FRAME_COLOR, EDITOR_TEXT, NEW_ITEM_TEXT, UNIFIED_STROKE_WIDTH } from "./editorTexts";

/** The clock part of the ids the editor makes: milliseconds since 1970 in base 36, read anew each time. */
export const idStamp = () => Date.now().toString(36);

/** An edit that also moves the selection. `select` undefined: no item is left to select. */
export interface EditResult {
  document: GuideDocument;
  select: string | undefined;
}

export const withLocalized = (
  map: LocalizedText | null | undefined,
  language: string,
  text: string,
): LocalizedText => ({
  ...map,
  [language]: text,
});

/** The title in the editing language, else the first title of any language, else empty. */
export function guideTitle(document: GuideDocument): string {
  const title = document.metadata.title;
  return title[document.sourceLanguage] ?? Object.values(title)[0] ?? "";
}

export function setGuideTitle(document: GuideDocument, text: string): GuideDocument {
  const metadata = {
    ...document.metadata,
    title: withLocalized(document.metadata.title, document.sourceLanguage, text),
  };
  return { ...document, metadata };
}

const withItems = (document: GuideDocument, items: GuideItem[]): GuideDocument => ({ ...document, items });

export function moveItem(document: GuideDocument, index: number, delta: -1 | 1): GuideDocument {
  const target = index + delta;
  if (target < 0 || target >= document.items.length) return document;
  const items = [...document.items];
  const [moved] = items.splice(index, 1);
  items.splice(target, 0, moved);
  return withItems(document, items);
}

/** Removes the item; the item before it (or the new first one) becomes the selection. */
export function deleteItem(document: GuideDocument, index: number): EditResult {
  const items = document.items.filter((_, i) => i !== index);
  return { document: withItems(document, items), select: items[Math.max(0, index - 1)]?.id };
}

// Copies carry new ids throughout: two captures with one id would make the copy's privacy findings
// unreachable for masking and ignoring, and two sub-steps with one id would share one step label.
// The suffix names the copy ("copy-" or "split-k-" and the clock) and so differs between copies.
function renewedId(id: string, suffix: string): string {
  return `${id}-${suffix}`;
}

function renewCapture(capture: CaptureItem, suffix: string): CaptureItem {
  const annotationIds = new Map(capture.annotations.map((a) => [a.id, renewedId(a.id, suffix)]));
  const annotations = capture.annotations.map((a): AnnotationItem => ({ ...a, id: annotationIds.get(a.id)! }));
  const privacyFindings = capture.privacyFindings.map((finding) => ({
    ...finding,
    id: renewedId(finding.id, suffix),
    annotationId:
      finding.annotationId === null ? null : (annotationIds.get(finding.annotationId) ?? finding.annotationId),
  }));
  const cutouts = capture.cutouts?.map((cutout) => ({ ...cutout, id: renewedId(cutout.id, suffix) }));
  return {
    ...capture,
    id: renewedId(capture.id, suffix),
    annotations,
    privacyFindings,
    ...(cutouts && { cutouts }),
  };
}

function renewSubStep(subStep: SubStepItem, suffix: string): SubStepItem {
  return {
    ...subStep,
    id: renewedId(subStep.id, suffix),
    captures: subStep.captures.map((c) => renewCapture(c, suffix)),
  };
}

function renewItem(item: GuideItem, id: string, suffix: string): GuideItem {
  switch (item.type) {
    case "step":
      return {
        ...item,
        id,
        captures: item.captures.map((c) => renewCapture(c, suffix)),
        ...(item.subSteps && { subSteps: item.subSteps.map((s) => renewSubStep(s, suffix)) }),
      };
    case "branch":
      return {
        ...item,
        id,
        cases: item.cases.map((branchCase) => ({
          ...branchCase,
          id: renewedId(branchCase.id, suffix),
          items: branchCase.items.map((inner) => renewItem(inner, renewedId(inner.id, suffix), suffix)),
        })),
      };
    default:
      return { ...item, id };
  }
}

/** Inserts a deep copy of the item right after it and selects the copy. The copy shows the same
 *  pictures (same image files) under new ids. */
export function duplicateItem(document: GuideDocument, index: number): EditResult {
  const item = document.items[index];
  const suffix = `copy-${idStamp()}`;
  const copy = renewItem(structuredClone(item), `${item.type}-${suffix}`, suffix);
  const items = [...document.items];
  items.splice(index + 1, 0, copy);
  return { document: withItems(document, items), select: copy.id };
}

const instructionOf = (step: SubStepItem, language: string) => step.text[language]?.instruction ?? "";

/** Joins the step with the next one: its pictures follow, the instructions are joined, and the rest of
 *  the second step is dropped. The merged step keeps the first step's id. */
export function mergeWithNext(document: GuideDocument, index: number): GuideDocument {
  const first = document.items[index];
  const second = document.items[index + 1];
  if (first?.type !== "step" || second?.type !== "step") return document;
  const language = document.sourceLanguage;
  const instruction = instructionOf(first, language) + EDITOR_TEXT.mergeSeparator + instructionOf(second, language);
  const merged: StepItem = {
    ...first,
    captures: [...first.captures, ...second.captures],
    text: { ...first.text, [language]: { instruction, edited: true } },
  };
  const items = [...document.items];
  items.splice(index, 2, merged);
  return withItems(document, items);
}

/** Splits a step with several pictures into one step per picture. The first piece keeps the id and the
 *  notes; each further piece is a copy of the step with one picture and no notes. */
export function splitStep(document: GuideDocument, index: number): GuideDocument {
  const step = document.items[index];
  if (step?.type !== "step" || step.captures.length < 2) return document;
  const pieces: StepItem[] = step.captures.map((capture, k) => {
    if (k === 0) return { ...step, captures: [capture] };
    const suffix = `split-${k}-${idStamp()}`;
    return {
      ...step,
      id: renewedId(step.id, suffix),
      captures: [capture],
      notes: [],
      ...(step.subSteps && { subSteps: step.subSteps.map((s) => renewSubStep(s, suffix)) }),
    };
  });
  const items = [...document.items];
  items.splice(index, 1, ...pieces);
  return withItems(document, items);
}

export type NewItemKind = "section" | "callout" | "branch";

function newItem(kind: NewItemKind, language: string): GuideItem {
  const text = (value: string) => ({ [language]: value });
  const id = `${kind}-${idStamp()}`;
  if (kind === "section") return { type: "section", id, title: text(NEW_ITEM_TEXT.section) } satisfies SectionItem;
  if (kind === "callout")
    return { type: "callout", id, kind: "tip", text: text(NEW_ITEM_TEXT.callout) } satisfies CalloutItem;
  const caseOf = (name: "ok" | "err", condition: string, calloutKind: string, calloutText: string) => ({
    id: `case-${name}-${idStamp()}`,
    condition: text(condition),
    items: [
      {
        type: "callout",
        id: `co-${name}-${idStamp()}`,
        kind: calloutKind,
        text: text(calloutText),
      } satisfies CalloutItem,
    ],
  });
  return {
    type: "branch",
    id,
    title: text(NEW_ITEM_TEXT.branch),
    cases: [
      caseOf("ok", NEW_ITEM_TEXT.okCondition, "info", NEW_ITEM_TEXT.okCallout),
      caseOf("err", NEW_ITEM_TEXT.errorCondition, "warning", NEW_ITEM_TEXT.errorCallout),
    ],
  } satisfies BranchItem;
}

/** Adds a new item after the selected one (at the end when no item has that id) and selects it. */
export function insertNewItem(document: GuideDocument, kind: NewItemKind, selectedId: string | undefined): EditResult {
  const item = newItem(kind, document.sourceLanguage);
  const selectedIndex = document.items.findIndex((i) => i.id === selectedId);
  const at = selectedIndex < 0 ? document.items.length : selectedIndex + 1;
  const items = [...document.items];
  items.splice(at, 0, item);
  return { document: withItems(document, items), select: item.id };
}

function updateItem<T extends GuideItem>(
  document: GuideDocument,
  id: string,
  type: T["type"],
  change: (item: T) => T,
): GuideDocument {
  const index = document.items.findIndex((item) => item.id === id && item.type === type);
  if (index < 0) return document;
  const items = [...document.items];
  items[index] = change(items[index] as T);
  return withItems(document, items);
}

const updateStep = (document: GuideDocument, id: string, change: (step: StepItem) => StepItem) =>
  updateItem<StepItem>(document, id, "step", change);

function withInstruction<T extends SubStepItem>(step: T, language: string, instruction: string): T {
  return { ...step, text: { ...step.text, [language]: { instruction, edited: true } } };
}

export function setStepInstruction(document: GuideDocument, stepId: string, text: string): GuideDocument {
  return updateStep(document, stepId, (step) => withInstruction(step, document.sourceLanguage, text));
}

/** An empty expected result removes the whole map, the other languages' entries included. */
export function setExpectedResult(document: GuideDocument, stepId: string, text: string): GuideDocument {
  return updateStep(document, stepId, (step) => ({
    ...step,
    expectedResult: text === "" ? null : withLocalized(step.expectedResult, document.sourceLanguage, text),
  }));
}

export function addSubStep(document: GuideDocument, stepId: string): GuideDocument {
  const subStep: SubStepItem = {
    type: "step",
    id: `substep-${idStamp()}`,
    action: { type: "manual", timestamp: new Date().toISOString(), keys: null, point: null, endPoint: null },
    target: null,
    text: { [document.sourceLanguage]: { instruction: NEW_ITEM_TEXT.subStep, edited: true } },
    expectedResult: null,
    notes: [],
    captures: [],
  };
  return updateStep(document, stepId, (step) => ({ ...step, subSteps: [...(step.subSteps ?? []), subStep] }));
}

function updateSubSteps(document: GuideDocument, stepId: string, change: (subSteps: SubStepItem[]) => SubStepItem[]) {
  return updateStep(document, stepId, (step) => ({ ...step, subSteps: change(step.subSteps ?? []) }));
}

export function setSubStepInstruction(document: GuideDocument, stepId: string, subStepId: string, text: string) {
  return updateSubSteps(document, stepId, (subSteps) =>
    subSteps.map((s) => (s.id === subStepId ? withInstruction(s, document.sourceLanguage, text) : s)),
  );
}

export function removeSubStep(document: GuideDocument, stepId: string, subStepId: string): GuideDocument {
  return updateSubSteps(document, stepId, (subSteps) => subSteps.filter((s) => s.id !== subStepId));
}

/** Sets the one text of a section (its title), a callout (its text) or a branch (its title). */
export function setItemText(document: GuideDocument, itemId: string, text: string): GuideDocument {
  const language = document.sourceLanguage;
  const item = document.items.find((i) => i.id === itemId);
  if (item?.type === "section" || item?.type === "branch")
    return updateItem<SectionItem | BranchItem>(document, itemId, item.type, (i) => ({
      ...i,
      title: withLocalized(i.title, language, text),
    }));
  return updateItem<CalloutItem>(document, itemId, "callout", (i) => ({
    ...i,
    text: withLocalized(i.text, language, text),
  }));
}

export function setCaseCondition(
  document: GuideDocument,
  branchId: string,
  caseId: string,
  text: string,
): GuideDocument {
  return updateItem<BranchItem>(document, branchId, "branch", (branch) => ({
    ...branch,
    cases: branch.cases.map((c) =>
      c.id === caseId ? { ...c, condition: withLocalized(c.condition, document.sourceLanguage, text) } : c,
    ),
  }));
}

/** The index of the picture shown for a step: the chosen one, or the first when the choice is beyond. */
export function shownCaptureIndex(captures: readonly CaptureItem[], selectedIndex: number): number {
  return selectedIndex < captures.length ? selectedIndex : 0;
}

export function replaceCapture(document: GuideDocument, stepId: string, selectedIndex: number, capture: CaptureItem) {
  return updateStep(document, stepId, (step) => {
    const captures = [...step.captures];
    captures[shownCaptureIndex(captures, selectedIndex)] = capture;
    return { ...step, captures };
  });
}

/** Gives every frame of the top-level steps' pictures (all but redactions) the brand colour and width 3.
 *  Sub-steps and the steps inside branch cases keep theirs. */
export function unifyFrameColors(document: GuideDocument): GuideDocument {
  const color = document.metadata.brandColor || DEFAULT_FRAME_COLOR;
  const restyle = (a: AnnotationItem): AnnotationItem =>
    a.kind === "redact" ? a : { ...a, style: { ...a.style, color, strokeWidth: UNIFIED_STROKE_WIDTH } };
  const items = document.items.map((item) =>
    item.type === "step"
      ? { ...item, captures: item.captures.map((c) => ({ ...c, annotations: c.annotations.map(restyle) })) }
      : item,
  );
  return withItems(document, items);
}

export function renumberGuideBadges(document: GuideDocument, mode: BadgeNumberingMode): GuideDocument {
  return withItems(document, renumberBadges(document.items, mode));
}
