import { describe, expect, it } from "vitest";
import { canRedo, canUndo, createHistory, numberSteps, pushHistory, redoHistory, undoHistory } from "../../src/history";
import type { GuideDocument, GuideItem, StepItem, SubStepItem } from "../../src/types";

// Documents are compared by identity only, so a bare object per version is enough.
const doc = (n: number) => ({ guideId: `v${n}` }) as unknown as GuideDocument;

function step(id: string, subStepIds: string[] = []): StepItem {
  return {
    type: "step",
    id,
    subSteps: subStepIds.map((subId) => ({ type: "step", id: subId }) as SubStepItem),
  } as StepItem;
}

describe("UndoHistory", () => {
  it("ignores a push of the present object: the future survives and nothing is added", () => {
    const a = doc(1);
    const undone = undoHistory(pushHistory(createHistory(a), doc(2)));
    expect(pushHistory(undone, undone.present)).toBe(undone);
    expect(canRedo(undone)).toBe(true);
  });

  it("keeps at most maxEntries earlier documents, dropping the oldest", () => {
    let history = createHistory(doc(0));
    for (let n = 1; n <= 101; n++) history = pushHistory(history, doc(n));
    expect(history.past).toHaveLength(100);
    expect(history.past[0]).toEqual(doc(1));
    expect(history.present).toEqual(doc(101));
  });

  it("redo also keeps the bound on past", () => {
    let history = createHistory(doc(0), 2);
    for (let n = 1; n <= 3; n++) history = pushHistory(history, doc(n));
    history = redoHistory({ ...history, future: [doc(4)] });
    expect(history.past.map((d) => d.guideId)).toEqual(["v2", "v3"]);
    expect(history.present.guideId).toBe("v4");
  });

  it("undo and redo walk back and forth; a push after undo clears the future", () => {
    const [a, b, c] = [doc(1), doc(2), doc(3)];
    const h = pushHistory(pushHistory(createHistory(a), b), c);
    const back = undoHistory(undoHistory(h));
    expect(back.present).toBe(a);
    expect(back.future).toEqual([b, c]);
    expect(redoHistory(back).present).toBe(b);
    const branched = pushHistory(undoHistory(h), doc(4));
    expect(canRedo(branched)).toBe(false);
    expect(branched.past).toEqual([a, b]);
  });

  it("undo on a fresh history and redo without a future change nothing", () => {
    const fresh = createHistory(doc(1));
    expect(canUndo(fresh)).toBe(false);
    expect(undoHistory(fresh)).toBe(fresh);
    expect(redoHistory(fresh)).toBe(fresh);
  });
});

describe("numberSteps", () => {
  it("numbers top-level steps and steps directly in branch cases with one count, sub-steps as n.k", () => {
    const items: GuideItem[] = [
      { type: "section", id: "sec", title: {} },
      step("s1"),
      step("s2", ["s2a", "s2b"]),
      {
        type: "branch",
        id: "br",
        title: {},
        cases: [
          { id: "c1", condition: {}, items: [step("s3")] },
          {
            id: "c2",
            condition: {},
            items: [
              { type: "callout", id: "co", kind: "tip", text: {} },
              step("s4", ["s4a"]),
              {
                type: "branch",
                id: "nested",
                title: {},
                cases: [{ id: "c3", condition: {}, items: [step("deep")] }],
              },
            ],
          },
        ],
      },
      step("s5"),
    ];
    expect(Object.fromEntries(numberSteps(items))).toEqual({
      s1: "1",
      s2: "2",
      s2a: "2.1",
      s2b: "2.2",
      s3: "3",
      s4: "4",
      s4a: "4.1",
      s5: "5",
    });
  });
});
