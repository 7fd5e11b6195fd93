// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { backend } from "../../src/backend";
import { CaptureScopeDialog } from "../../src/capture/CaptureScopeDialog";
import type { CaptureScope, CaptureTargets, Rect } from "../../src/types";
import { button, cleanup, click, dialog, render, settle } from "./dom";

const DISPLAY_1 = { id: "display-1", x: 0, y: 0, width: 1920, height: 1080, scale: 1, primary: true };
const DISPLAY_2 = { id: "display-2", x: 1920, y: -200, width: 2560, height: 1440, scale: 1.25, primary: false };
const EDITOR = { handle: "0x2a", title: "報告書.txt", processName: "editor", rect: { x: 40, y: 50, w: 800, h: 600 } };
const TARGETS: CaptureTargets = { displays: [DISPLAY_1, DISPLAY_2], windows: [EDITOR] };

// Everything the dialog sends to the back end and hands to the root, in order.
let log: unknown[][];
let selection: () => Promise<Rect | null>;

beforeEach(() => {
  log = [];
  selection = async () => null;
  vi.spyOn(backend, "showCapturePreviewBorder").mockImplementation(async (rect) => (log.push(["show", rect]), null));
  vi.spyOn(backend, "hideCapturePreviewBorder").mockImplementation(async () => (log.push(["hide"]), null));
  vi.spyOn(backend, "selectRegionInteractive").mockImplementation(() => (log.push(["select"]), selection()));
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function open(targets = TARGETS) {
  render(
    <CaptureScopeDialog
      targets={targets}
      modeLabel="操作手順書"
      onStart={(scope: CaptureScope) => log.push(["start", scope])}
      onCancel={() => log.push(["cancel"])}
    />,
  );
  log = [];
}

function picker(label: string): HTMLSelectElement {
  const found = [...document.querySelectorAll("label")].find((el) => el.textContent === label);
  if (!found) throw new Error(`no drop-down "${label}"`);
  return document.getElementById(found.htmlFor) as HTMLSelectElement;
}

function choose(label: string, value: string) {
  const select = picker(label);
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

const optionTexts = (label: string) => [...picker(label).options].map((option) => option.textContent);
const text = () => dialog("撮影する範囲を選ぶ")!.textContent!;
const START = "この範囲で開始する";

async function drawRegion(rect: Rect) {
  selection = async () => rect;
  click(button("画面上でマウスをドラッグして範囲を選ぶ"));
  await settle();
}

async function start() {
  click(button(START));
  await settle();
}

describe("CaptureScopeDialog", () => {
  it("frames the first display at once, follows the chosen display and starts with it", async () => {
    render(
      <CaptureScopeDialog
        targets={TARGETS}
        modeLabel="IT障害報告"
        onStart={(scope) => log.push(["start", scope])}
        onCancel={() => {}}
      />,
    );
    expect(log).toEqual([["show", { x: 0, y: 0, w: 1920, h: 1080 }]]);
    expect(document.querySelector("h2")!.textContent).toBe("撮影範囲を選ぶ（IT障害報告）");
    expect(optionTexts("記録するモニター")).toEqual([
      "メイン画面（1920×1080 / 拡大率 100%）",
      "サブ画面（2560×1440 / 拡大率 125%）",
    ]);

    log = [];
    choose("記録するモニター", "display-2");
    await start();
    // The frame is hidden before the root gets the scope, and once more when the dialog goes away.
    expect(log).toEqual([
      ["show", { x: 1920, y: -200, w: 2560, h: 1440 }],
      ["hide"],
      ["start", { kind: "full_screen", displayId: "display-2" }],
    ]);
  });

  it.each([
    [
      "a listed window",
      TARGETS,
      [["show", EDITOR.rect]],
      { kind: "window", windowHandle: "0x2a", title: "報告書.txt" },
    ],
    [
      "no window listed",
      { displays: [], windows: [] },
      [["hide"]],
      { kind: "window", windowHandle: "", title: "選択ウィンドウ" },
    ],
  ])("the window choice with %s frames it and can start", async (_, targets, frame, scope) => {
    open(targets);
    click(button("選んだウィンドウ"));
    expect(log).toEqual(frame);
    if (targets.windows.length) expect(optionTexts("撮影対象にするウィンドウを選択")).toEqual(["報告書.txt（editor）"]);
    log = [];
    await start();
    expect(log).toEqual([["hide"], ["start", scope]]);
  });

  it("with no display listed starts on the default display without touching the frame", async () => {
    open({ displays: [], windows: [] });
    expect(log).toEqual([]);
    await start();
    expect(log).toEqual([["hide"], ["start", { kind: "full_screen", displayId: "display-1" }]]);
  });

  it("cannot start a region before one is drawn, and hides the frame meanwhile", () => {
    open();
    click(button("指定した四角範囲"));
    expect(log).toEqual([["hide"]]);
    expect(text()).toContain("まだ四角範囲が選ばれていません。上の赤いボタンを押して範囲を描いてください。");
    expect(button(START).disabled).toBe(true);
  });

  it("draws, keeps and nudges a region, and starts it on the display chosen under the whole screen", async () => {
    open();
    choose("記録するモニター", "display-2");
    click(button("指定した四角範囲"));
    log = [];
    await drawRegion({ x: 0, y: 10, w: 300, h: 200 });
    expect(log).toEqual([["hide"], ["select"], ["show", { x: 0, y: 10, w: 300, h: 200 }]]);
    expect(text()).toContain("選択中の範囲: 300 × 200 px（赤い外周枠で表示中）");

    // A cancelled selection keeps the earlier region and puts its frame back.
    log = [];
    selection = async () => null;
    click(button("マウスで範囲を選び直す（ドラッグ＆ドロップ）"));
    await settle();
    expect(log).toEqual([["hide"], ["select"], ["show", { x: 0, y: 10, w: 300, h: 200 }]]);

    // Nudges have no bounds and keep the size.
    log = [];
    click(button("← 1px"));
    click(button("↑ 1px"));
    expect(log).toEqual([
      ["show", { x: -1, y: 10, w: 300, h: 200 }],
      ["show", { x: -1, y: 9, w: 300, h: 200 }],
    ]);
    expect(text()).toContain("(-1, 9)");

    // Switching away and back keeps the region.
    click(button("画面全体"));
    click(button("指定した四角範囲"));
    log = [];
    await start();
    expect(log).toEqual([
      ["hide"],
      ["start", { kind: "region", displayId: "display-2", rect: { x: -1, y: 9, w: 300, h: 200 } }],
    ]);
  });

  it("disables the region button while selecting and recovers from a failed selection", async () => {
    open();
    click(button("指定した四角範囲"));
    let fail!: (reason: string) => void;
    selection = () => new Promise((_, reject) => (fail = reject));
    click(button("画面上でマウスをドラッグして範囲を選ぶ"));
    expect(button("画面上でマウスをドラッグして範囲を選ぶ").disabled).toBe(true);
    await act(async () => fail("選択できませんでした"));
    expect(button("画面上でマウスをドラッグして範囲を選ぶ").disabled).toBe(false);
    expect(button(START).disabled).toBe(true);
  });

  it.each(["キャンセル", "閉じる"])("%s hides the frame before cancelling", async (name) => {
    open();
    click(button(name));
    await settle();
    expect(log).toEqual([["hide"], ["cancel"]]);
  });

  it("hides the frame when it goes away by any route", () => {
    open();
    cleanup();
    expect(log).toEqual([["hide"]]);
  });
});
