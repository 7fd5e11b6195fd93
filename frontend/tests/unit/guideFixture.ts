// Small guides for the editor's tests: only the fields the editor reads are filled in with meaning.
import type {
  AnnotationItem,
  BranchItem,
  CalloutItem,
  CaptureItem,
  GuideDocument,
  GuideItem,
  SectionItem,
  StepItem,
  SubStepItem,
} from "../../src/types";

export const LANG = "ja-JP";

export function annotation(
  id: string,
  kind: AnnotationItem["kind"] = "box",
  style: AnnotationItem["style"] = {},
): AnnotationItem {
  return { id, kind, source: "manual", geometry: { shape: "rect", x: 1, y: 2, w: 30, h: 40 }, style, text: null };
}

export function capture(id: string, annotations: AnnotationItem[] = []): CaptureItem {
  return {
    id,
    imageFile: `images/${id}.png`,
    sha256: "0".repeat(64),
    timing: "before_action",
    displayId: "display-1",
    width: 960,
    height: 540,
    crop: null,
    annotations,
    privacyFindings: [],
  };
}

export function subStep(id: string, instruction = `${id} text`, captures: CaptureItem[] = []): SubStepItem {
  return {
    type: "step",
    id,
    action: { type: "left_click", timestamp: "2026-01-01T00:00:00.000Z", keys: null, point: null, endPoint: null },
    target: null,
    text: { [LANG]: { instruction, edited: false } },
    expectedResult: null,
    notes: [],
    captures,
  };
}

export function step(id: string, fields: Partial<StepItem> = {}): StepItem {
  return { ...subStep(id), ...fields };
}

export const section = (id: string, title = `${id} title`): SectionItem => ({
  type: "section",
  id,
  title: { [LANG]: title },
});

export const callout = (id: string, text = `${id} text`): CalloutItem => ({
  type: "callout",
  id,
  kind: "tip",
  text: { [LANG]: text },
});

export const branch = (id: string, caseItems: GuideItem[][] = [[], []]): BranchItem => ({
  type: "branch",
  id,
  title: { [LANG]: `${id} title` },
  cases: caseItems.map((items, k) => ({ id: `${id}-case${k}`, condition: { [LANG]: `cond ${k}` }, items })),
});

export function guide(items: GuideItem[], metadata: Partial<GuideDocument["metadata"]> = {}): GuideDocument {
  return {
    schemaVersion: "3.0.0",
    guideId: "guide-1",
    mode: "how_to",
    sourceLanguage: LANG,
    languages: [LANG],
    metadata: {
      title: { [LANG]: "VPN 接続" },
      subtitle: null,
      author: "山田",
      createdAt: "2026-01-01T00:00:00+00:00",
      updatedAt: "2026-01-01T00:00:00+00:00",
      ticketNumber: null,
      brandColor: "",
      logoImage: null,
      qrCodeText: null,
      revisions: [],
      approvers: [],
      tags: [],
      ...metadata,
    },
    qa: null,
    systemContext: { osVersion: "", cpu: "", ramGb: 8, displays: [] },
    items,
  };
}
