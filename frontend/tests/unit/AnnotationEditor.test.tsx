// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AnnotationEditor, type AnnotationEditorProps } from "../../src/annotation/AnnotationEditor";
import { StyleBar, type StyleBarProps } from "../../src/annotation/StyleBar";
import { backend } from "../../src/backend";
import type { AnnotationItem, CaptureItem, OcrResult } from "../../src/types";
import { button, cleanup, click, field, press, render, settle, type } from "./dom";
import { annotation, capture } from "./guideFixture";

const picture = (fields: Partial<CaptureItem> = {}): CaptureItem => ({
  ...capture("cap-1"),
  width: 1000,
  height: 500,
  ...fields,
});

/** The editor as the guide editor screen holds it: every hand-back becomes the shown capture. */
function open(initial: CaptureItem, props: Partial<AnnotationEditorProps> = {}) {
  const handed: CaptureItem[] = [];
  let show: (c: CaptureItem) => void = () => undefined;
  function Host() {
    const [shown, setShown] = useState(initial);
    show = setShown;
    return (
      <AnnotationEditor
        capture={shown}
        onChangeCapture={(c) => {
          handed.push(c);
          setShown(c);
        }}
        {...props}
      />
    );
  }
  render(<Host />);
  return { handed, last: () => handed[handed.length - 1], show: (c: CaptureItem) => act(() => show(c)) };
}

const styleTitle = () => document.querySelector('[aria-label="注釈スタイル設定"] strong')?.textContent;
const choose = (label: string, value: string) => {
  const select = document.querySelector<HTMLSelectElement>(`select[aria-label="${label}"]`)!;
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
};

beforeEach(() => {
  vi.spyOn(backend, "loadImageUrl").mockResolvedValue("data:image/png;base64,");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("AnnotationEditor bars", () => {
  it("the crop toggle sets, selects and removes the crop; Delete removes a selected crop", () => {
    const editor = open(picture());
    click(button("切り抜き枠"));
    expect(editor.last().crop).toEqual({ x: 50, y: 40, w: 800, h: 390 });
    expect(styleTitle()).toBe("選択中: 切り抜き枠");
    button("選んだ範囲を解除");
    press(document.body, "Delete");
    expect(editor.last().crop).toBeNull();
    expect(styleTitle()).toBe("新規追加の基本設定");
    click(button("切り抜き枠"));
    click(button("切り抜き解除"));
    expect(editor.last().crop).toBeNull();
    expect(editor.handed).toHaveLength(4);
  });

  it("the band toggle adds a band whose orientation and edge are chosen in the style bar", () => {
    const editor = open(picture());
    click(button("波線カット(中抜き)"));
    expect(styleTitle()).toBe("選択中: 波線カット(中抜き)");
    click(button("左右をカット"));
    click(button("ギザギザ"));
    expect(editor.last().cutouts).toEqual([
      expect.objectContaining({ direction: "vertical", start: 350, end: 580, edgeStyle: "jagged" }),
    ]);
    click(button("波線カット解除"));
    expect(editor.last().cutouts).toEqual([]);
    expect(styleTitle()).toBe("新規追加の基本設定");
  });

  it("stores the frame preset 'none' as a preset, and leaves absent keys absent until set", () => {
    const editor = open(picture());
    expect(document.querySelector<HTMLSelectElement>('select[aria-label="見た目の自動整え"]')!.value).toBe("none");
    choose("見た目の自動整え", "none");
    expect(editor.last()).toMatchObject({ frameStyle: { preset: "none" } });
    expect(editor.last()).not.toHaveProperty("cutouts");
  });

  it("shows the numbering controls only with their callbacks", () => {
    const onMode = vi.fn();
    const onRenumber = vi.fn();
    open(picture(), { onChangeBadgeNumberingMode: onMode, onRenumberBadges: onRenumber, badgeNumberingMode: "global" });
    choose("番号の管理方法", "per_step");
    click(button("番号振り直し"));
    expect(onMode).toHaveBeenCalledWith("per_step");
    expect(onRenumber).toHaveBeenCalledOnce();
    cleanup();
    open(picture());
    expect(document.querySelector('select[aria-label="番号の管理方法"]')).toBeNull();
    expect(() => button("番号振り直し")).toThrow();
  });

  it("a colour or width without a selection changes only what new shapes get", () => {
    const editor = open(picture());
    click(button("色を青にする"));
    click(button("8px"));
    expect(editor.handed).toHaveLength(0);
    expect(button("色を青にする").getAttribute("aria-pressed")).toBe("true");
    expect(button("8px").getAttribute("aria-pressed")).toBe("true");
  });

  it("Escape clears the selection and the tool even from a field; Delete there edits the text", () => {
    const editor = open(picture());
    click(button("切り抜き枠"));
    click(button("吹き出し"));
    const text = field("吹き出しの文字:");
    expect(text.value).toBe("ここをクリック");
    expect(press(text, "Delete").defaultPrevented).toBe(false);
    expect(editor.last().crop).not.toBeNull();
    press(text, "Escape");
    expect(styleTitle()).toBe("新規追加の基本設定");
    expect(button("選択").getAttribute("aria-pressed")).toBe("true");
  });

  it("a selection of one capture does not carry over to another", () => {
    const editor = open(picture());
    click(button("切り抜き枠"));
    editor.show({ ...editor.last(), id: "cap-2" });
    expect(styleTitle()).toBe("新規追加の基本設定");
  });
});

describe("AnnotationEditor text copy", () => {
  const answer: OcrResult = {
    lines: [
      { text: "設定", rect: { x: 0, y: 0, w: 1, h: 1 } },
      { text: "保存", rect: { x: 0, y: 0, w: 1, h: 1 } },
    ],
    warning: "日本語の言語パックがありません",
  };

  it("shows the lines for copying and the warning, and copies all of them", async () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    const ask = vi.spyOn(backend, "extractTextFromCapture").mockResolvedValue(answer);
    open(picture());
    click(button("画像内の文字をコピー"));
    await settle();
    expect(ask).toHaveBeenCalledWith("images/cap-1.png");
    expect(document.querySelector("textarea")!.value).toBe("設定\n保存");
    expect(document.querySelector('[role="status"]')!.textContent).toBe("日本語の言語パックがありません");
    click(button("すべてコピー"));
    expect(writeText).toHaveBeenCalledWith("設定\n保存");
    vi.unstubAllGlobals();
  });

  it("drops an answer for a picture that is no longer shown, and keeps the last result on failure", async () => {
    let answerLate: (r: OcrResult) => void = () => undefined;
    vi.spyOn(backend, "extractTextFromCapture").mockReturnValue(new Promise((resolve) => (answerLate = resolve)));
    const editor = open(picture());
    click(button("画像内の文字をコピー"));
    editor.show({ ...picture(), sha256: "1".repeat(64) });
    await act(async () => answerLate(answer));
    expect(document.querySelector("textarea")).toBeNull();
    vi.spyOn(backend, "extractTextFromCapture").mockResolvedValueOnce(answer).mockRejectedValueOnce("失敗");
    click(button("画像内の文字をコピー"));
    await settle();
    click(button("画像内の文字をコピー"));
    await settle();
    expect(document.querySelector("textarea")!.value).toBe("設定\n保存");
  });
});

describe("StyleBar with an annotation selected", () => {
  function bar(selected: AnnotationItem) {
    const onChangeCapture = vi.fn<(c: CaptureItem) => void>();
    const onCurrent = vi.fn();
    const props: StyleBarProps = {
      capture: picture({ annotations: [selected] }),
      selection: { type: "ann", id: selected.id },
      annotation: selected,
      current: { color: "#EF4444", strokeWidth: 3 },
      shiftHeld: false,
      onChangeCapture,
      onCurrent,
      onSelect: vi.fn(),
    };
    render(<StyleBar {...props} />);
    const style = () => onChangeCapture.mock.lastCall![0].annotations[0].style;
    return { onChangeCapture, onCurrent, style, text: () => onChangeCapture.mock.lastCall![0].annotations[0].text };
  }

  it("colours and widths go to the annotation, keeping its other style keys", () => {
    const b = bar(annotation("a1", "box", { color: "#ef4444", strokeWidth: 5, fontSize: 20 }));
    expect(button("色を赤にする").getAttribute("aria-pressed")).toBe("true");
    click(button("色を緑にする"));
    expect(b.style()).toEqual({ color: "#10B981", strokeWidth: 5, fontSize: 20 });
    type(field("線の太さスライダー") as HTMLInputElement, "12");
    expect(b.style()).toMatchObject({ strokeWidth: 12 });
    type(field("任意の色を選択") as HTMLInputElement, "#123abc");
    expect(b.style()).toMatchObject({ color: "#123abc" });
    expect(b.onCurrent).not.toHaveBeenCalled();
  });

  it.each([
    ["", 1],
    ["0", 1],
    ["12", 12],
    ["4.4", 4],
  ])("the badge number entry %j stores %d", (entry, stored) => {
    const b = bar({ ...annotation("b1", "badge", { number: 3 }), geometry: { shape: "point", x: 5, y: 5 } });
    expect(() => field("線の太さスライダー")).toThrow();
    type(field("数字:") as HTMLInputElement, entry);
    expect(b.style().number).toBe(stored);
  });

  it("a callout's text is handed back on every keystroke; a hidden area offers only its method", () => {
    const b = bar({ ...annotation("c1", "callout"), text: null });
    expect((field("文字:") as HTMLInputElement).value).toBe("");
    type(field("文字:") as HTMLInputElement, "押");
    expect(b.text()).toBe("押");
    cleanup();
    const r = bar(annotation("r1", "redact", {}));
    expect(button("モザイク").getAttribute("aria-pressed")).toBe("true");
    expect(() => button("色を赤にする")).toThrow();
    click(button("黒塗り"));
    expect(r.style()).toEqual({ method: "solid" });
  });
});
