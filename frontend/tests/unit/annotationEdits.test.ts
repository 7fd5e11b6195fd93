// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import {
  dropBand,
  dropCrop,
  deleteSelection,
  moveGeometry,
  parseBadgeNumber,
  placeWithTool,
  selectionHint,
  toggleCrop,
  toggleCutBand,
  toolAfterPlacing,
  turnBand,
  type NewShapeSettings,
} from "../../src/annotation/captureEdits";
import { applyPreview, dragPreview, handleSpot, type DragOrigin } from "../../src/annotation/dragEdits";
import { canvasSize, displayScale, editorKeyAction, measuredViewSize } from "../../src/annotation/viewLayout";
import type { AnnotationKind, CaptureItem } from "../../src/types";
import { annotation, capture } from "./guideFixture";

const picture = (width: number, height: number, fields: Partial<CaptureItem> = {}): CaptureItem => ({
  ...capture("cap-1"),
  width,
  height,
  ...fields,
});
const settings = (fields: Partial<NewShapeSettings> = {}): NewShapeSettings => ({
  color: "#EF4444",
  strokeWidth: 3,
  calloutText: "ここをクリック",
  badgeNumber: 4,
  ...fields,
});
const placed = (c: CaptureItem, tool: AnnotationKind, point = { x: 30, y: 20 }, s = settings()) =>
  placeWithTool(c, tool, point, s).capture.annotations.at(-1)!;

describe("placing shapes", () => {
  it("builds each kind around the click, partly off the picture near an edge", () => {
    const c = picture(1000, 500);
    expect(placed(c, "box")).toMatchObject({
      kind: "box",
      source: "manual",
      geometry: { shape: "rect", x: -30, y: -10, w: 120, h: 60 },
      style: { color: "#EF4444", strokeWidth: 3 },
      text: null,
    });
    expect(placed(c, "arrow", { x: 50, y: 40 }).geometry).toEqual({ shape: "line", points: [10, 10, 50, 40] });
    expect(placed(c, "arrow", { x: 500, y: 400 }, settings({ strokeWidth: 1 })).style).toEqual({
      color: "#EF4444",
      strokeWidth: 2,
    });
    expect(placed(c, "callout", { x: 100, y: 100 })).toMatchObject({
      geometry: { x: 20, y: 76, w: 170, h: 48 },
      style: { fontSize: 14 },
      text: "ここをクリック",
    });
    expect(placed(c, "badge", { x: 7, y: 8 })).toMatchObject({
      geometry: { shape: "point", x: 7, y: 8 },
      style: { number: 4, fontSize: 14 },
    });
    expect(placed(c, "redact", { x: 100, y: 100 })).toMatchObject({
      geometry: { x: 20, y: 82, w: 160, h: 36 },
      style: { method: "mosaic" },
    });
    expect(placed(c, "redact").style).toEqual({ method: "mosaic" });
    const ids = new Set([placed(c, "box").id, placed(c, "box").id]);
    expect([...ids].every((id) => /^ann-[0-9a-z]+-[0-9a-z]{3}$/.test(id))).toBe(true);
  });

  it.each([
    ["callout", "#F59E0B"],
    ["spotlight", "#FACC15"],
    ["magnifier", "#2563EB"],
    ["box", "#EF4444"],
  ] as const)("a %s takes its own colour only in place of the default red", (kind, own) => {
    expect(placed(picture(800, 600), kind).style.color).toBe(own);
    expect(placed(picture(800, 600), kind, undefined, settings({ color: "#ef4444" })).style.color).toBe("#ef4444");
  });

  it("appends on top and selects the new shape; only the badge tool stays", () => {
    const c = picture(800, 600, { annotations: [annotation("a1")] });
    const result = placeWithTool(c, "box", { x: 10, y: 10 }, settings());
    expect(result.capture.annotations.map((a) => a.id)[0]).toBe("a1");
    expect(result.selection).toEqual({ type: "ann", id: result.capture.annotations[1].id });
    expect(toolAfterPlacing("badge")).toBe("badge");
    expect(toolAfterPlacing("arrow")).toBe("select");
  });

  it("click-zoom sets a crop of 55 % kept inside the picture and selects it", () => {
    const result = placeWithTool(picture(1000, 500), "smart_zoom", { x: 990, y: 10 }, settings());
    expect(result.capture.crop).toEqual({ x: 450, y: 0, w: 550, h: 275 });
    expect(result.selection).toEqual({ type: "crop" });
  });
});

describe("crop and cut bands", () => {
  it("the crop toggle sets the default crop and removes it again, clearing only its own selection", () => {
    const on = toggleCrop(picture(1000, 500), null);
    expect(on.capture.crop).toEqual({ x: 50, y: 40, w: 800, h: 390 });
    expect(on.selection).toEqual({ type: "crop" });
    expect(toggleCrop(on.capture, on.selection)).toMatchObject({ capture: { crop: null }, selection: null });
    expect(toggleCrop(on.capture, { type: "ann", id: "a" }).selection).toEqual({ type: "ann", id: "a" });
  });

  it("the band toggle adds one wave band, turns it, and removes every band", () => {
    const on = toggleCutBand(picture(1000, 500), null);
    const band = on.capture.cutouts![0];
    expect(band).toMatchObject({ direction: "horizontal", start: 175, end: 290, edgeStyle: "wave" });
    expect(band.id).toMatch(/^cut-[0-9a-z]+$/);
    expect(on.selection).toEqual({ type: "band", id: band.id });
    const turned = turnBand(on.capture, band.id, "vertical");
    expect(turned.cutouts![0]).toMatchObject({ direction: "vertical", start: 350, end: 580 });
    const moved = {
      ...on.capture,
      cutouts: [
        { ...band, start: 10, end: 40 },
        { ...band, id: "cut-b" },
      ],
    };
    expect(turnBand(moved, band.id, "horizontal").cutouts![0]).toMatchObject({ start: 175, end: 290 });
    expect(toggleCutBand(moved, on.selection)).toMatchObject({ capture: { cutouts: [] }, selection: null });
  });

  it("dropping the crop or a band keeps its size inside the picture", () => {
    const c = picture(1000, 500);
    expect(dropCrop(c, { x: 50, y: 40, w: 800, h: 390 }, { x: 200, y: -30 }, 0.5)).toEqual({
      x: 200,
      y: 0,
      w: 800,
      h: 390,
    });
    const band = { id: "cut-1", direction: "horizontal" as const, start: 100, end: 200, edgeStyle: "wave" as const };
    expect(dropBand({ ...c, cutouts: [band] }, band, 300, 0.5).cutouts![0]).toMatchObject({ start: 400, end: 500 });
  });
});

describe("deleting and styles", () => {
  const c = picture(800, 600, {
    crop: { x: 1, y: 1, w: 100, h: 100 },
    cutouts: [{ id: "cut-1", direction: "vertical", start: 10, end: 50, edgeStyle: "jagged" }],
    annotations: [annotation("a1"), annotation("a2")],
    privacyFindings: [
      { id: "pf-1", kind: "email", rect: { x: 0, y: 0, w: 1, h: 1 }, status: "masked", annotationId: "a1" },
    ],
  });

  it("removes only what is selected, and nothing without a selection", () => {
    const withoutA1 = deleteSelection(c, { type: "ann", id: "a1" })!;
    expect(withoutA1.annotations.map((a) => a.id)).toEqual(["a2"]);
    expect(withoutA1.privacyFindings).toEqual(c.privacyFindings);
    expect(deleteSelection(c, { type: "crop" })).toMatchObject({ crop: null, cutouts: c.cutouts });
    expect(deleteSelection(c, { type: "band", id: "cut-1" })).toMatchObject({ crop: c.crop, cutouts: [] });
    expect(deleteSelection(c, null)).toBeNull();
  });

  it.each([
    ["", 1],
    ["abc", 1],
    ["0", 1],
    ["-5", 1],
    ["7", 7],
    ["2.6", 3],
    ["1500", 1500],
    ["1e12", 4294967295],
  ])("the badge number entry %j stores %d", (entry, stored) => {
    expect(parseBadgeNumber(entry)).toBe(stored);
  });

  it("the hint follows what is selected and Shift for an ellipse", () => {
    const ellipse = annotation("e", "ellipse");
    expect(selectionHint(null, undefined, false)).toBe("図形・切り抜き枠・波線カットをクリックすると編集できます");
    expect(selectionHint({ type: "ann", id: "e" }, ellipse, true)).toBe("正円モード中（Shift 押下中）");
    expect(selectionHint({ type: "ann", id: "e" }, annotation("b", "badge"), true)).toBe(
      "白い点をドラッグして大きさや範囲を変更できます",
    );
  });
});

describe("drags", () => {
  const c = picture(1000, 500, { crop: { x: 50, y: 40, w: 800, h: 390 } });
  const cropOrigin: DragOrigin = { targetType: "crop", startPtrX: 100, startPtrY: 100, originCrop: c.crop! };

  it("a crop handle stops at the picture's edge and the crop slides back", () => {
    const preview = dragPreview(cropOrigin, "e", { x: 190, y: 100 }, { capture: c, scale: 0.5, shift: false });
    expect(preview).toEqual({ kind: "crop", rect: { x: 20, y: 40, w: 980, h: 390 } });
    expect(handleSpot(c, preview, "e", 0.5)).toEqual({ x: 500, y: 117.5 });
    const tiny = dragPreview(cropOrigin, "nw", { x: 2000, y: 2000 }, { capture: c, scale: 0.5, shift: false });
    expect(tiny).toMatchObject({ rect: { w: 24, h: 24 } });
  });

  it("a rectangle squares only for an ellipse with Shift, always from the drag's origin", () => {
    const geometry = { shape: "rect" as const, x: 100, y: 100, w: 100, h: 40 };
    const shapes = picture(1000, 500, {
      annotations: [
        { ...annotation("e", "ellipse"), geometry },
        { ...annotation("b", "box"), geometry },
      ],
    });
    const drag = (annId: string, shift: boolean) =>
      dragPreview(
        { targetType: "ann", annId, startPtrX: 0, startPtrY: 0, originGeometry: geometry },
        "se",
        { x: 0, y: 20 },
        {
          capture: shapes,
          scale: 1,
          shift,
        },
      );
    expect(drag("e", true)).toMatchObject({ geometry: { w: 100, h: 100 } });
    expect(drag("e", false)).toMatchObject({ geometry: { w: 100, h: 60 } });
    expect(drag("b", true)).toMatchObject({ geometry: { w: 100, h: 60 } });
  });

  it("an arrow end snaps with Shift; a badge's size follows the pointer's distance", () => {
    const arrow = { shape: "line" as const, points: [0, 0, 100, 0] as [number, number, number, number] };
    const end = dragPreview(
      { targetType: "ann", annId: "a", startPtrX: 50, startPtrY: 0, originGeometry: arrow },
      "end",
      { x: 50, y: 50 },
      {
        capture: c,
        scale: 0.5,
        shift: true,
      },
    );
    expect(end).toEqual({ kind: "ann", annId: "a", geometry: { shape: "line", points: [0, 0, 100, 100] } });
    const badgeGeometry = { shape: "point" as const, x: 100, y: 100 };
    const withBadge = picture(1000, 500, { annotations: [{ ...annotation("b", "badge"), geometry: badgeGeometry }] });
    const size = dragPreview(
      { targetType: "ann", annId: "b", startPtrX: 0, startPtrY: 0, originGeometry: badgeGeometry },
      "size",
      { x: 150, y: 50 },
      {
        capture: withBadge,
        scale: 0.5,
        shift: false,
      },
    );
    expect(size).toEqual({ kind: "badge", annId: "b", badgeFontSize: 64 });
    expect(applyPreview(withBadge, size).annotations[0].style.fontSize).toBe(64);
  });

  it("a band edge moves along its axis and stops 12 from the other edge", () => {
    const origin: DragOrigin = {
      targetType: "cutout",
      cutoutId: "cut-1",
      startPtrX: 0,
      startPtrY: 0,
      originCutout: { start: 100, end: 200, direction: "vertical" },
    };
    expect(dragPreview(origin, "start", { x: 500, y: 7 }, { capture: c, scale: 1, shift: false })).toEqual({
      kind: "cutout",
      cutoutId: "cut-1",
      start: 188,
      end: 200,
    });
  });

  it("moving a shape adds the movement to every coordinate, rounded", () => {
    expect(moveGeometry({ shape: "line", points: [1, 2, 3, 4] }, 0.5, -1.6)).toEqual({
      shape: "line",
      points: [2, 0, 4, 2],
    });
    expect(moveGeometry({ shape: "point", x: 1, y: 1 }, -20, 0)).toEqual({ shape: "point", x: -19, y: 1 });
  });
});

describe("view and keys", () => {
  it("fits the picture between 15 % and its own size", () => {
    const view = measuredViewSize(920, { innerWidth: 1600, innerHeight: 724 });
    expect(view).toEqual({ width: 900, height: 420 });
    const tall = { width: 1920, height: 12000 };
    expect(displayScale(tall, view)).toBe(0.15);
    expect(canvasSize(tall, 0.15)).toEqual({ width: 288, height: 1800 });
    expect(displayScale({ width: 300, height: 200 }, view)).toBe(1);
    expect(measuredViewSize(undefined, { innerWidth: 100, innerHeight: 100 })).toEqual({ width: 240, height: 240 });
  });

  // Delete and Backspace edit what the user types into; after a slider, a colour picker, a check box
  // or a button they delete the selection.
  const element = (tag: string, attributes: Record<string, string> = {}) => {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    return made;
  };
  const targets: [string, () => Element, "delete" | null][] = [
    ["a text field", () => element("input"), null],
    ["a number field", () => element("input", { type: "number" }), null],
    ["a text area", () => element("textarea"), null],
    ["a drop-down", () => element("select"), null],
    ["an editable element", () => element("div", { contenteditable: "true" }), null],
    ["a slider", () => element("input", { type: "range" }), "delete"],
    ["a colour picker", () => element("input", { type: "color" }), "delete"],
    ["a check box", () => element("input", { type: "checkbox" }), "delete"],
    ["a button", () => element("button"), "delete"],
    ["the page", () => document.body, "delete"],
  ];
  it.each(targets)("Delete and Backspace pressed in %s: %s", (_, target, action) => {
    expect(editorKeyAction("Delete", target())).toBe(action);
    expect(editorKeyAction("Backspace", target())).toBe(action);
  });

  it("Escape clears from anywhere; other keys do nothing", () => {
    expect(editorKeyAction("Escape", element("input"))).toBe("clear");
    expect(editorKeyAction("a", document.body)).toBeNull();
  });
});
