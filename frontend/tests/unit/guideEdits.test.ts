import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as edits from "../../src/editor/guideEdits";
import { numberSteps } from "../../src/history";
import type { BranchItem, CalloutItem, GuideDocument, StepItem } from "../../src/types";
import { annotation, branch, callout, capture, guide, LANG, section, step, subStep } from "./guideFixture";

const NOW = Date.UTC(2026, 4, 1, 12, 0, 0, 123);
const T = NOW.toString(36);
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const ids = (d: GuideDocument) => d.items.map((i) => i.id);
const stepAt = (d: GuideDocument, i: number) => d.items[i] as StepItem;

describe("moving and deleting", () => {
  const doc = guide([section("a"), step("b"), callout("c")]);
  it.each<[number, -1 | 1, string[] | null]>([
    [0, -1, null],
    [2, 1, null],
    [1, -1, ["b", "a", "c"]],
    [0, 1, ["b", "a", "c"]],
  ])("item %i by %i", (index, delta, expected) => {
    const moved = edits.moveItem(doc, index, delta);
    if (expected === null) expect(moved).toBe(doc);
    else {
      expect(ids(moved)).toEqual(expected);
      expect(moved.items[2]).toBe(doc.items[2]);
    }
  });

  it.each<[GuideDocument, number, string[], string | undefined]>([
    [guide([step("only")]), 0, [], undefined],
    [doc, 0, ["b", "c"], "b"],
    [doc, 2, ["a", "b"], "b"],
  ])("delete %#: the item before it is selected", (d, index, remaining, selected) => {
    const result = edits.deleteItem(d, index);
    expect(ids(result.document)).toEqual(remaining);
    expect(result.select).toBe(selected);
  });
});

describe("duplicate", () => {
  const finding = {
    id: "pf-1",
    kind: "email" as const,
    rect: { x: 0, y: 0, w: 5, h: 5 },
    status: "pending" as const,
    annotationId: "ann-mask-1",
  };
  const original = step("s1", {
    captures: [
      {
        ...capture("cap-1", [annotation("ann-1"), annotation("ann-mask-1", "redact")]),
        privacyFindings: [finding],
        cutouts: [{ id: "cut-1", direction: "horizontal", start: 1, end: 20, edgeStyle: "wave" }],
      },
    ],
    subSteps: [subStep("sub-1")],
  });
  const doc = guide([original, step("s2")]);

  it("inserts a deep copy after the item, selected, showing the same pictures under new ids", () => {
    const result = edits.duplicateItem(doc, 0);
    const copy = stepAt(result.document, 1);
    expect(ids(result.document)).toEqual(["s1", `step-copy-${T}`, "s2"]);
    expect(result.select).toBe(copy.id);
    const [copied] = copy.captures;
    expect(copied.imageFile).toBe("images/cap-1.png");
    expect(copied.id).toBe(`cap-1-copy-${T}`);
    expect(copied.annotations.map((a) => a.id)).toEqual([`ann-1-copy-${T}`, `ann-mask-1-copy-${T}`]);
    expect(copied.privacyFindings[0]).toMatchObject({
      id: `pf-1-copy-${T}`,
      annotationId: `ann-mask-1-copy-${T}`,
      status: "pending",
    });
    expect(copied.cutouts?.[0].id).toBe(`cut-1-copy-${T}`);
    expect(copy.subSteps?.[0].id).toBe(`sub-1-copy-${T}`);
    expect(copy.text).toEqual(original.text);
    expect(copy.text).not.toBe(original.text);
    // The original is untouched and every step keeps its own label.
    expect(result.document.items[0]).toBe(original);
    expect([...numberSteps(result.document.items).values()]).toEqual(["1", "1.1", "2", "2.1", "3"]);
  });

  it("renews the ids inside a branch too", () => {
    const result = edits.duplicateItem(guide([branch("br", [[step("in")], [callout("co")]])]), 0);
    const copy = result.document.items[1] as BranchItem;
    expect(copy.id).toBe(`branch-copy-${T}`);
    expect(copy.cases.map((c) => c.id)).toEqual([`br-case0-copy-${T}`, `br-case1-copy-${T}`]);
    expect(copy.cases.map((c) => c.items[0].id)).toEqual([`in-copy-${T}`, `co-copy-${T}`]);
  });
});

describe("merge and split", () => {
  it("merges a step without text in the editing language with the next step", () => {
    const first = step("a", {
      text: { "en-US": { instruction: "Open", edited: false } },
      notes: [{ kind: "tip", text: {} }],
      subSteps: [subStep("a.1")],
      captures: [capture("c1")],
    });
    const second = step("b", {
      text: { [LANG]: { instruction: "保存", edited: false }, "en-US": { instruction: "Save", edited: false } },
      captures: [capture("c2"), capture("c3")],
      subSteps: [subStep("b.1")],
    });
    const merged = stepAt(edits.mergeWithNext(guide([first, second, section("s")]), 0), 0);
    expect(merged.id).toBe("a");
    expect(merged.text).toEqual({
      "en-US": { instruction: "Open", edited: false },
      [LANG]: { instruction: " / 保存", edited: true },
    });
    expect(merged.captures.map((c) => c.id)).toEqual(["c1", "c2", "c3"]);
    expect(merged.notes).toBe(first.notes);
    expect(merged.subSteps?.map((s) => s.id)).toEqual(["a.1"]);
  });

  it.each([
    ["the next item is not a step", guide([step("a"), section("s")]), 0],
    ["there is no next item", guide([step("a")]), 0],
    ["the item is not a step", guide([section("s"), step("a")]), 0],
  ])("merge does nothing when %s", (_name, doc, index) => {
    expect(edits.mergeWithNext(doc, index)).toBe(doc);
  });

  it("splits a step with three pictures into three steps", () => {
    const original = step("s", {
      captures: [capture("c1"), capture("c2"), capture("c3")],
      notes: [{ kind: "tip", text: { [LANG]: "n" } }],
      subSteps: [subStep("sub")],
    });
    const pieces = edits.splitStep(guide([original, section("x")]), 0).items as StepItem[];
    expect(pieces.map((p) => p.id)).toEqual(["s", `s-split-1-${T}`, `s-split-2-${T}`, "x"]);
    expect(pieces.slice(0, 3).map((p) => p.captures.map((c) => c.id))).toEqual([["c1"], ["c2"], ["c3"]]);
    expect(pieces.slice(0, 3).map((p) => p.notes.length)).toEqual([1, 0, 0]);
    for (const piece of pieces.slice(1, 3)) {
      expect(piece.text).toBe(original.text);
      expect(piece.subSteps?.map((s) => s.text)).toEqual([original.subSteps![0].text]);
    }
    // Each piece's sub-step has its own id, so each keeps its own label.
    expect(new Set(pieces.slice(0, 3).map((p) => p.subSteps![0].id)).size).toBe(3);
  });

  it("split does nothing with fewer than two pictures", () => {
    const doc = guide([step("s", { captures: [capture("c1")] })]);
    expect(edits.splitStep(doc, 0)).toBe(doc);
  });
});

describe("new items", () => {
  const doc = guide([step("a"), step("b")]);
  it.each<[string | undefined, number]>([
    ["a", 1],
    ["gone", 2],
    [undefined, 2],
  ])("after selection %s the new item goes to position %i and is selected", (selected, position) => {
    const result = edits.insertNewItem(doc, "section", selected);
    expect(result.document.items[position]).toEqual({
      type: "section",
      id: `section-${T}`,
      title: { [LANG]: "新しい見出し" },
    });
    expect(result.select).toBe(`section-${T}`);
  });

  it("a branch comes with its two cases, texts under the editing language only", () => {
    const english = { ...doc, sourceLanguage: "en-US" };
    const item = edits.insertNewItem(english, "branch", undefined).document.items[2] as BranchItem;
    expect(item).toEqual({
      type: "branch",
      id: `branch-${T}`,
      title: { "en-US": "画面の状態による分岐" },
      cases: [
        {
          id: `case-ok-${T}`,
          condition: { "en-US": "正常に進んだ場合" },
          items: [{ type: "callout", id: `co-ok-${T}`, kind: "info", text: { "en-US": "次の手順へ進みます。" } }],
        },
        {
          id: `case-err-${T}`,
          condition: { "en-US": "エラーが出た場合" },
          items: [
            { type: "callout", id: `co-err-${T}`, kind: "warning", text: { "en-US": "入力内容を確認してください。" } },
          ],
        },
      ],
    });
    expect((edits.insertNewItem(doc, "callout", "a").document.items[1] as CalloutItem).text).toEqual({
      [LANG]: "ここにヒントや注意書きを入力します。",
    });
  });

  it("a sub-step is appended, also to a step without a sub-step list", () => {
    const added = stepAt(edits.addSubStep(guide([step("a")]), "a"), 0).subSteps!;
    expect(added).toEqual([
      {
        type: "step",
        id: `substep-${T}`,
        action: { type: "manual", timestamp: "2026-05-01T12:00:00.123Z", keys: null, point: null, endPoint: null },
        target: null,
        text: { [LANG]: { instruction: "補足の小ステップを入力します。", edited: true } },
        expectedResult: null,
        notes: [],
        captures: [],
      },
    ]);
  });
});

describe("text edits", () => {
  const withExpected = step("a", {
    expectedResult: { [LANG]: "表示される", "en-US": "Shown" },
    subSteps: [subStep("a.1"), subStep("a.2")],
  });
  const doc = guide([withExpected, section("s"), branch("br")], { title: { "en-US": "VPN" } });

  it("the title shows another language when the editing language has none; typing adds the entry", () => {
    expect(edits.guideTitle(doc)).toBe("VPN");
    expect(edits.setGuideTitle(doc, "接続").metadata.title).toEqual({ "en-US": "VPN", [LANG]: "接続" });
  });

  it.each([
    ["", null],
    ["完了", { [LANG]: "完了", "en-US": "Shown" }],
  ])("expected result %j", (text, expected) => {
    expect(stepAt(edits.setExpectedResult(doc, "a", text), 0).expectedResult).toEqual(expected);
  });

  it("instructions are marked edited; other steps and items are shared", () => {
    const next = edits.setStepInstruction(doc, "a", "開く");
    expect(stepAt(next, 0).text[LANG]).toEqual({ instruction: "開く", edited: true });
    expect(next.items[1]).toBe(doc.items[1]);
    const sub = edits.setSubStepInstruction(doc, "a", "a.2", "");
    expect(stepAt(sub, 0).subSteps!.map((s) => s.text[LANG])).toEqual([
      withExpected.subSteps![0].text[LANG],
      { instruction: "", edited: true },
    ]);
    expect(stepAt(edits.removeSubStep(doc, "a", "a.1"), 0).subSteps!.map((s) => s.id)).toEqual(["a.2"]);
  });

  it("an emptied section title leaves an empty entry; branch title and condition keep other languages", () => {
    expect((edits.setItemText(doc, "s", "").items[1] as { title: object }).title).toEqual({ [LANG]: "" });
    const br = edits.setCaseCondition(edits.setItemText(doc, "br", "分岐"), "br", "br-case1", "失敗")
      .items[2] as BranchItem;
    expect(br.title[LANG]).toBe("分岐");
    expect(br.cases.map((c) => c.condition[LANG])).toEqual(["cond 0", "失敗"]);
  });

  it("a changed picture replaces the shown one, the first when the choice is beyond the step's pictures", () => {
    const twoPictures = guide([step("a", { captures: [capture("c1"), capture("c2")] })]);
    const changed = capture("new");
    expect(stepAt(edits.replaceCapture(twoPictures, "a", 1, changed), 0).captures.map((c) => c.id)).toEqual([
      "c1",
      "new",
    ]);
    expect(stepAt(edits.replaceCapture(twoPictures, "a", 5, changed), 0).captures.map((c) => c.id)).toEqual([
      "new",
      "c2",
    ]);
  });
});

describe("unifyFrameColors", () => {
  const doc = guide([
    step("a", {
      captures: [
        capture("c", [
          annotation("box", "box", { color: "#000000", strokeWidth: 8, fontSize: 20 }),
          annotation("r", "redact", { method: "mosaic" }),
        ]),
      ],
      subSteps: [subStep("a.1", "x", [capture("sc", [annotation("sub", "arrow", { color: "#000000" })])])],
    }),
    branch("br", [[step("in", { captures: [capture("ic", [annotation("inner")])] })]]),
  ]);

  it.each([
    ["", "#EF4444"],
    ["#123456", "#123456"],
  ])("brand colour %j gives %s to the top-level steps' frames only", (brandColor, color) => {
    const next = edits.unifyFrameColors({ ...doc, metadata: { ...doc.metadata, brandColor } });
    const [frame, redact] = stepAt(next, 0).captures[0].annotations;
    expect(frame.style).toEqual({ color, strokeWidth: 3, fontSize: 20 });
    expect(redact).toBe(stepAt(doc, 0).captures[0].annotations[1]);
    expect(stepAt(next, 0).subSteps).toBe(stepAt(doc, 0).subSteps);
    expect(next.items[1]).toBe(doc.items[1]);
  });
});
