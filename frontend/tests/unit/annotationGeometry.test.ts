import { describe, expect, it } from "vitest";
import {
  badgeFontSizeForRadius,
  badgeRadius,
  clampRectToImage,
  computeNextBadgeNumber,
  handlePosition,
  moveCutBand,
  moveLineEnd,
  renumberBadges,
  resizeCutBand,
  resizeHandles,
  resizeRectByHandle,
  type HandleId,
  type LinePoints,
} from "../../src/annotationGeometry";
import type { AnnotationItem, BranchItem, CaptureItem, GuideItem, Rect, StepItem } from "../../src/types";

describe("resizeRectByHandle", () => {
  const r: Rect = { x: 100, y: 100, w: 50, h: 40 };
  it.each<[string, HandleId, number, number, object, Rect]>([
    ["w stops 12 short of the unchanged right edge", "w", 80, 0, {}, { x: 138, y: 100, w: 12, h: 40 }],
    ["e grows the right edge only", "e", 10, 99, {}, { x: 100, y: 100, w: 60, h: 40 }],
    ["nw moves left and top", "nw", -10, -20, {}, { x: 90, y: 80, w: 60, h: 60 }],
    ["s past the top edge stops at the minimum", "s", 0, -200, {}, { x: 100, y: 100, w: 50, h: 12 }],
    ["crop minimum of 24", "n", 0, 100, { minSize: 24 }, { x: 100, y: 116, w: 50, h: 24 }],
    ["fractions are rounded, halves up", "se", 0.5, -0.5, {}, { x: 100, y: 100, w: 51, h: 40 }],
  ])("%s", (_name, handle, dx, dy, options, expected) => {
    expect(resizeRectByHandle(r, handle, dx, dy, options)).toEqual(expected);
  });

  it.each<[string, Rect, HandleId, number, number, Rect]>([
    ["se keeps the top-left corner", { x: 0, y: 0, w: 100, h: 40 }, "se", 0, 20, { x: 0, y: 0, w: 100, h: 100 }],
    [
      "n keeps the bottom and the horizontal centre",
      { x: 0, y: 100, w: 100, h: 40 },
      "n",
      0,
      -100,
      { x: -20, y: 0, w: 140, h: 140 },
    ],
    [
      "w keeps the right edge and the vertical centre",
      { x: 0, y: 0, w: 40, h: 20 },
      "w",
      -20,
      0,
      { x: -20, y: -20, w: 60, h: 60 },
    ],
    ["nw keeps the bottom-right corner", { x: 10, y: 10, w: 30, h: 50 }, "nw", 5, 5, { x: -5, y: 15, w: 45, h: 45 }],
  ])("square: %s", (_name, rect, handle, dx, dy, expected) => {
    expect(resizeRectByHandle(rect, handle, dx, dy, { keepSquare: true })).toEqual(expected);
  });

  it("does not change its argument", () => {
    const rect = { ...r };
    resizeRectByHandle(rect, "se", 10, 10, { keepSquare: true });
    expect(rect).toEqual(r);
  });
});

describe("handles", () => {
  it("every handle sits where its letters say, at the display scale", () => {
    const rect = { x: 10, y: 20, w: 100, h: 50 };
    const at = (id: HandleId) => handlePosition(rect, id, 0.5);
    expect(resizeHandles.map((h) => [h.id, h.cursor, at(h.id)])).toEqual([
      ["nw", "nwse-resize", { x: 5, y: 10 }],
      ["n", "ns-resize", { x: 30, y: 10 }],
      ["ne", "nesw-resize", { x: 55, y: 10 }],
      ["e", "ew-resize", { x: 55, y: 22.5 }],
      ["se", "nwse-resize", { x: 55, y: 35 }],
      ["s", "ns-resize", { x: 30, y: 35 }],
      ["sw", "nesw-resize", { x: 5, y: 35 }],
      ["w", "ew-resize", { x: 5, y: 22.5 }],
    ]);
  });
});

describe("moveLineEnd", () => {
  const line: LinePoints = [100, 100, 200, 100];
  const deg = (d: number) => (d * Math.PI) / 180;
  const from = (x: number, y: number, d: number, len: number) => ({
    x: x + len * Math.cos(deg(d)),
    y: y + len * Math.sin(deg(d)),
  });
  it.each<[string, "start" | "end", { x: number; y: number }, boolean, LinePoints]>([
    ["free end follows the pointer, rounded", "end", { x: 150.5, y: 20.4 }, false, [100, 100, 151, 20]],
    ["free start follows the pointer", "start", { x: 0, y: 0 }, false, [0, 0, 200, 100]],
    ["30 degrees snaps to 45", "end", from(100, 100, 30, 100), true, [100, 100, 171, 171]],
    ["20 degrees snaps to 0", "end", from(100, 100, 20, 100), true, [100, 100, 200, 100]],
    ["start snaps around the end as anchor", "start", from(200, 100, 100, 50), true, [200, 150, 200, 100]],
    ["dragged onto its anchor stays on the anchor", "end", { x: 100, y: 100 }, true, [100, 100, 100, 100]],
  ])("%s", (_name, which, dragged, snap, expected) => {
    expect(moveLineEnd(line, which, dragged, snap)).toEqual(expected);
  });
});

describe("badge size", () => {
  it.each([
    [undefined, 15],
    [null, 15],
    [14, 15],
    [8, 9],
    [48, 51],
    [64, 68],
    [2, 8],
  ])("font size %s gives radius %s", (fontSize, radius) => {
    expect(badgeRadius({ fontSize })).toBe(radius);
  });

  it.each([
    [15, 14],
    [68, 63],
    [69, 64],
    [200, 64],
    [9, 8],
    [0, 8],
  ])("handle distance %s gives font size %s", (distance, fontSize) => {
    expect(badgeFontSizeForRadius(distance)).toBe(fontSize);
  });

  it("a handle dragged far out gives the largest badge", () => {
    expect(badgeRadius({ fontSize: badgeFontSizeForRadius(200) })).toBe(68);
  });
});

describe("clampRectToImage", () => {
  it.each<[string, Rect, number, Rect]>([
    ["inside stays", { x: 10, y: 10, w: 100, h: 50 }, 24, { x: 10, y: 10, w: 100, h: 50 }],
    [
      "sticking out right is shifted left, width kept",
      { x: 900, y: 0, w: 200, h: 50 },
      24,
      { x: 760, y: 0, w: 200, h: 50 },
    ],
    ["negative origin moves to 0", { x: -30, y: -5, w: 40, h: 40 }, 24, { x: 0, y: 0, w: 40, h: 40 }],
    [
      "square larger than the short side is cut and no longer square",
      { x: 0, y: 0, w: 600, h: 600 },
      24,
      { x: 0, y: 0, w: 600, h: 540 },
    ],
    ["too small grows to the minimum", { x: 5.4, y: 5.5, w: 3, h: 3 }, 12, { x: 5, y: 6, w: 12, h: 12 }],
  ])("%s", (_name, rect, minimum, expected) => {
    expect(clampRectToImage(rect, 960, 540, minimum)).toEqual(expected);
  });

  it("a crop dragged past the right edge by the right handle ends up moving its left edge", () => {
    const resized = resizeRectByHandle({ x: 800, y: 0, w: 100, h: 100 }, "e", 200, 0, { minSize: 24 });
    expect(clampRectToImage(resized, 960, 540, 24)).toEqual({ x: 660, y: 0, w: 300, h: 100 });
  });
});

describe("cut bands", () => {
  it.each([
    ["moves within the extent", 100, 150, 30, 540, { start: 130, end: 180 }],
    ["stops at the far edge", 100, 150, 500, 540, { start: 490, end: 540 }],
    ["stops at 0", 100, 150, -500, 540, { start: 0, end: 50 }],
    ["longer than the extent moves to 0 and keeps its length", 100, 700, 20, 540, { start: 0, end: 600 }],
    ["a band shorter than the minimum takes the minimum length", 100, 103, 0, 540, { start: 100, end: 112 }],
  ])("move: %s", (_name, start, end, delta, extent, expected) => {
    expect(moveCutBand(start, end, delta, extent)).toEqual(expected);
  });

  it.each<[string, number, number, "start" | "end", number, { start: number; end: number }]>([
    ["start edge moves", 100, 200, "start", -30, { start: 70, end: 200 }],
    ["start past the end stops 12 away", 100, 200, "start", 500, { start: 188, end: 200 }],
    ["start stops at 0", 100, 200, "start", -500, { start: 0, end: 200 }],
    ["end past the start stops 12 away", 100, 200, "end", -500, { start: 100, end: 112 }],
    ["end stops at the extent", 100, 200, "end", 900, { start: 100, end: 540 }],
  ])("resize: %s", (_name, start, end, edge, delta, expected) => {
    expect(resizeCutBand(start, end, edge, delta, 540)).toEqual(expected);
  });
});

// A capture holding badges with the given numbers (undefined: a badge without a number) and one box.
function capture(id: string, numbers: (number | undefined)[]): CaptureItem {
  const badge = (n: number | undefined, i: number): AnnotationItem => ({
    id: `${id}-b${i}`,
    kind: "badge",
    source: "manual",
    geometry: { shape: "point", x: 0, y: 0 },
    style: n === undefined ? {} : { number: n },
    text: null,
  });
  const box: AnnotationItem = { ...badge(99, 99), id: `${id}-box`, kind: "box" };
  return { id, annotations: [box, ...numbers.map(badge)] } as CaptureItem;
}

const step = (id: string, captures: CaptureItem[], subCaptures?: CaptureItem[][]): StepItem =>
  ({
    type: "step",
    id,
    captures,
    ...(subCaptures && { subSteps: subCaptures.map((c, k) => ({ type: "step", id: `${id}.${k}`, captures: c })) }),
  }) as StepItem;

const branchWith = (inner: StepItem): BranchItem => ({
  type: "branch",
  id: "br",
  title: {},
  cases: [{ id: "c", condition: {}, items: [inner] }],
});

const badgeNumbers = (item: GuideItem) =>
  item.type === "step"
    ? [...item.captures, ...(item.subSteps ?? []).flatMap((s) => s.captures)].map((c) =>
        c.annotations.filter((a) => a.kind === "badge").map((a) => a.style.number),
      )
    : null;

describe("badge numbering", () => {
  const shown = capture("shown", [2, 5]);
  const items: GuideItem[] = [
    step("s1", [shown, capture("other", [9])], [[capture("sub", [11])]]),
    branchWith(step("inner", [capture("in-branch", [40])])),
    { type: "section", id: "sec", title: {} },
  ];

  it.each<[string, "per_step" | "global", CaptureItem, GuideItem[], number]>([
    ["per step: only the shown capture counts", "per_step", shown, items, 6],
    ["per step without badges starts at 1", "per_step", capture("none", []), items, 1],
    ["a badge without a number counts as 1", "per_step", capture("bare", [undefined]), items, 2],
    ["global: steps and sub-steps, not branch cases", "global", shown, items, 12],
    ["global on a guide without badges starts at 1", "global", capture("x", []), [step("e", [capture("e", [])])], 1],
  ])("next number, %s", (_name, mode, shownCapture, guideItems, expected) => {
    expect(computeNextBadgeNumber(mode, shownCapture, guideItems)).toBe(expected);
  });

  it("per step restarts at each step and runs on through captures and sub-steps", () => {
    const result = renumberBadges(
      [step("a", [capture("a1", [5]), capture("a2", [7])], [[capture("a3", [3])]]), step("b", [capture("b1", [8, 9])])],
      "per_step",
    );
    expect(result.map(badgeNumbers)).toEqual([[[1], [2], [3]], [[1, 2]]]);
  });

  it("global continues after the previous step; branch cases and other kinds are untouched", () => {
    const inBranch = branchWith(step("inner", [capture("ib", [40])]));
    const original: GuideItem[] = [
      step("a", [capture("a1", [5, undefined])]),
      inBranch,
      step("b", [capture("b1", [1])]),
    ];
    const result = renumberBadges(original, "global");
    expect(result.map(badgeNumbers)).toEqual([[[1, 2]], null, [[3]]]);
    expect(result[1]).toBe(inBranch);
    // Other annotations keep their style, and the input is left as it was.
    expect((result[0] as StepItem).captures[0].annotations[0].style.number).toBe(99);
    expect(original.map(badgeNumbers)).toEqual([[[5, undefined]], null, [[1]]]);
  });

  it("a step without a sub-step list gets none", () => {
    expect("subSteps" in renumberBadges([step("a", [])], "global")[0]).toBe(false);
  });
});
