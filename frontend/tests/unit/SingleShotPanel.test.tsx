// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SingleShotPanel } from "../../src/capture/SingleShotPanel";
import type { CaptureImageResult } from "../../src/types";
import { button, cleanup, click, dialog, field, render, settle } from "./dom";

// The eight bytes that open every PNG file.
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const SHOT: CaptureImageResult = {
  captureId: "single-1",
  imageDataUrl: "data:image/png;base64,iVBORw0KGgo=",
  width: 640,
  height: 480,
};

const presses: string[] = [];
const panel = () => dialog("単発撮影クイック操作パネル")!;
const picture = () => panel().querySelector("img")!;
const sliders = () => [...panel().querySelectorAll<HTMLInputElement>('input[type="range"]')];

function slide(slider: HTMLInputElement, value: number) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(slider, String(value));
    slider.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

function showPanel(shot = SHOT, addBlocker: string | null = null) {
  render(
    <SingleShotPanel
      shot={shot}
      addBlocker={addBlocker}
      onAddToCurrentGuide={() => presses.push("add")}
      onClose={() => presses.push("close")}
    />,
  );
}

beforeEach(() => {
  presses.length = 0;
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("SingleShotPanel", () => {
  it("shows the shot at full width with its three actions, and hands add and close to the root", () => {
    showPanel();
    expect(panel().getAttribute("aria-modal")).toBeNull();
    expect(panel().textContent).toContain("撮影した画像");
    expect(picture().alt).toBe("撮影したスクリーンショット");
    expect(picture().getAttribute("src")).toBe(SHOT.imageDataUrl);
    expect(picture().style.width).toBe("100%");
    expect(sliders()).toEqual([]);
    click(button("手順へ追加"));
    click(button("パネルを閉じる"));
    expect(presses).toEqual(["add", "close"]);
  });

  it("offers no add, and says why, where the shot cannot be added", () => {
    showPanel(SHOT, "手順書を編集中のときに追加できます");
    const add = button("手順へ追加")!;
    expect(add.disabled).toBe(true);
    expect(document.getElementById(add.getAttribute("aria-describedby")!)!.textContent).toBe(
      "手順書を編集中のときに追加できます",
    );
    click(add);
    expect(presses).toEqual([]);
  });

  it("fades and resizes only while pinned, keeping size and click-through after unpinning", () => {
    showPanel();
    click(button("ピン留め"));
    expect(panel().textContent).toContain("画面にピン留め中（最前面イメージ）");
    const [opacity, size] = sliders();
    expect([opacity.min, opacity.max, size.min, size.max]).toEqual(["30", "100", "50", "150"]);
    slide(opacity, 30);
    slide(size, 150);
    click(field("奥の画面をそのままクリックできるようにする（透過）"));
    expect(panel().textContent).toContain("透け具合: 30%");
    expect(panel().textContent).toContain("大きさ: 150%");
    expect(panel().style.opacity).toBe("0.3");
    expect(picture().style.pointerEvents).toBe("none");

    click(button("ピン解除"));
    expect(panel().style.opacity).toBe("1");
    expect(picture().style.width).toBe("150%");
    expect(picture().style.pointerEvents).toBe("none");
    expect(sliders()).toEqual([]);

    click(button("ピン留め"));
    expect(panel().style.opacity).toBe("0.3");
  });

  // The demonstration back end's shots are drawings in percent-encoded data URLs.
  const svg = '<svg xmlns="http://www.w3.org/2000/svg"><text>設定</text></svg>';
  const pictures: [string, string, string, number[]][] = [
    ["PNG", SHOT.imageDataUrl, "image/png", PNG_SIGNATURE],
    ["SVG", `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`, "image/svg+xml", [...Buffer.from(svg)]],
  ];
  it.each(pictures)(
    "puts the shot's %s bytes on the clipboard under their own type and only then shows done",
    async (_, imageDataUrl, type, bytes) => {
      showPanel({ ...SHOT, imageDataUrl });
      const written = stubClipboard(async () => undefined);
      click(button("コピー"));
      await settle();
      const [item] = written.mock.calls[0][0] as { items: Record<string, Blob> }[];
      expect(Object.keys(item.items)).toEqual([type]);
      expect(item.items[type].type).toBe(type);
      expect([...(await bytesOf(item.items[type]))]).toEqual(bytes);
      expect(button("コピー完了")).toBeTruthy();
    },
  );

  // The label must never claim a copy that did not happen.
  const failures: [string, () => void][] = [
    [
      "the write is refused",
      () => stubClipboard(async () => Promise.reject(new DOMException("denied", "NotAllowedError"))),
    ],
    ["the page has no clipboard", () => vi.stubGlobal("navigator", {})],
  ];
  it.each(failures)("keeps the plain copy label when %s", async (_, stub) => {
    showPanel();
    stub();
    click(button("コピー"));
    await settle();
    expect(button("コピー")).toBeTruthy();
  });

  it("shows done for two seconds after a copy", async () => {
    showPanel();
    vi.useFakeTimers();
    stubClipboard(async () => undefined);
    click(button("コピー"));
    await settle();
    act(() => vi.advanceTimersByTime(1999));
    expect(button("コピー完了")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(button("コピー")).toBeTruthy();
  });
});

function bytesOf(blob: Blob): Promise<Uint8Array> {
  const reader = new FileReader();
  return new Promise((resolve) => {
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.readAsArrayBuffer(blob);
  });
}

/** A page clipboard whose writes answer with `write`; returns the spy on the writes. */
function stubClipboard(write: () => Promise<void>) {
  const spy = vi.fn<(items: unknown[]) => Promise<void>>(write);
  vi.stubGlobal("navigator", { clipboard: { write: spy } });
  vi.stubGlobal(
    "ClipboardItem",
    class {
      constructor(readonly items: Record<string, Blob>) {}
    },
  );
  return spy;
}
