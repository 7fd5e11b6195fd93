// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { backend } from "../../src/backend";
import type { GuideEditorScreenProps } from "../../src/editor/GuideEditorScreen";
import type { GuideDocument, StepItem } from "../../src/types";
import { branch, callout, capture, guide, LANG, section, step, subStep } from "./guideFixture";
import { button, buttons, cleanup, click, field, press, render, settle, type } from "./dom";
import { EditorHost } from "./editorHost";

function open(initial: GuideDocument, overrides: Partial<GuideEditorScreenProps> = {}) {
  const saved: GuideDocument[] = [];
  const container = render(<EditorHost initial={initial} save={(d) => saved.push(d)} {...overrides} />);
  return { container, saved, last: () => saved[saved.length - 1] };
}

const cards = () => [...document.querySelectorAll<HTMLElement>("aside li > [role=button]")];
/** The picture file the annotation editor asked for last: the one it shows. */
const lastPictureAsked = () => vi.mocked(backend.loadImageUrl).mock.lastCall?.[0];
const shownCardText = () => document.querySelector("[aria-current=true]")?.textContent;

beforeEach(() => {
  vi.spyOn(backend, "loadImageUrl").mockImplementation(async (file) => `data:image/png;name=${file}`);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("GuideEditorScreen", () => {
  it("shows every kind of item card with step labels through branches and sub-steps", () => {
    open(
      guide([
        section("s", "準備"),
        step("a", { subSteps: [subStep("a1", "小1"), { ...subStep("a2"), text: {} }] }),
        branch("br", [[step("in")], []]),
        { ...callout("c", "注意"), kind: "warning" },
        { ...step("b"), text: { "en-US": { instruction: "x", edited: false } } },
      ]),
    );
    expect(cards().map((c) => c.firstElementChild!.textContent)).toEqual([
      "見出し: 準備",
      "1a text1.1 小11.2 ",
      "分岐: br title（2通り）",
      "[warning] 注意",
      "3（操作説明なし）",
    ]);
    click(cards()[1]);
    expect(field("ステップ 1 の説明文").value).toBe("a text");
    expect(field("1.1").value).toBe("小1");
  });

  it("records each keystroke once; Ctrl+Z in the text area undoes, Ctrl+Y and Ctrl+Shift+Z redo", () => {
    const { saved } = open(guide([step("a", { text: { [LANG]: { instruction: "開く", edited: false } } })]));
    expect(button("戻す").disabled).toBe(true);
    expect(button("やり直す").disabled).toBe(true);
    const area = field("ステップ 1 の説明文");
    type(area, "開くX");
    type(area, "開くXY");
    expect(saved.map((d) => (d.items[0] as StepItem).text[LANG])).toEqual([
      { instruction: "開くX", edited: true },
      { instruction: "開くXY", edited: true },
    ]);

    expect(press(area, "z", { ctrlKey: true }).defaultPrevented).toBe(true);
    press(area, "Z", { metaKey: true });
    expect(field("ステップ 1 の説明文").value).toBe("開く");
    expect(button("戻す").disabled).toBe(true);
    expect(button("やり直す").disabled).toBe(false);

    press(area, "y", { ctrlKey: true });
    expect(field("ステップ 1 の説明文").value).toBe("開くX");
    press(area, "Z", { ctrlKey: true, shiftKey: true });
    expect(field("ステップ 1 の説明文").value).toBe("開くXY");
    expect(button("やり直す").disabled).toBe(true);
    // Undo and redo store nothing.
    expect(saved).toHaveLength(2);
  });

  it("the card of the item typed into catches up once the typing pauses; other changes show in the list at once", () => {
    vi.useFakeTimers();
    open(guide([step("a", { text: { [LANG]: { instruction: "開く", edited: false } } })]));
    const area = field("ステップ 1 の説明文");
    type(area, "開くX");
    type(area, "開くXY");
    expect(field("ステップ 1 の説明文").value).toBe("開くXY");
    expect(shownCardText()).toBe("1開く");
    act(() => vi.advanceTimersByTime(299));
    expect(shownCardText()).toBe("1開く");
    act(() => vi.advanceTimersByTime(1));
    expect(shownCardText()).toBe("1開くXY");

    type(area, "開くXYZ");
    type(area, "開くXYZW");
    press(area, "z", { ctrlKey: true });
    expect(shownCardText()).toBe("1開くXYZ");
    click(button("小ステップ追加"));
    expect(shownCardText()).toContain("1.1");
    vi.useRealTimers();
  });

  it("after an undo removes the selected item, the first item is shown and a new item goes to the end", () => {
    const { last } = open(guide([section("a"), step("b")]));
    click(button("+ 見出し"));
    expect(last().items.map((i) => i.type)).toEqual(["section", "section", "step"]);
    expect(field("見出しの文字").value).toBe("新しい見出し");
    click(button("戻す"));
    expect(shownCardText()).toContain("見出し: a title");
    click(button("メモ"));
    expect(last().items.map((i) => i.id.split("-")[0])).toEqual(["a", "b", "callout"]);
    expect(field("メモ・注意の文字").value).toBe("ここにヒントや注意書きを入力します。");
  });

  it("delete selects the item before; deleting the last item leaves the empty pane", () => {
    const { last } = open(guide([section("a"), section("b")]));
    click(cards()[1]);
    click(buttons("削除")[1]);
    expect(last().items.map((i) => i.id)).toEqual(["a"]);
    expect(shownCardText()).toContain("a title");
    click(button("削除"));
    expect(document.body.textContent).toContain("左のリストから編集する項目を選んでください。");
  });

  it("the card buttons act without selecting; duplicate selects the copy", () => {
    const { last } = open(guide([section("a"), section("b"), section("c")]));
    expect(button("上へ移動", cards()[0]).disabled).toBe(true);
    expect(button("下へ移動", cards()[2]).disabled).toBe(true);
    click(button("下へ移動", cards()[1]));
    expect(last().items.map((i) => i.id)).toEqual(["a", "c", "b"]);
    expect(shownCardText()).toContain("a title");
    click(button("複製", cards()[2]));
    expect(last().items[3].id).toMatch(/^section-copy-[0-9a-z]+$/);
    expect(cards()[3].getAttribute("aria-current")).toBe("true");
  });

  it("step actions: sub-steps, merge only before a step, split only with several pictures", async () => {
    const { last } = open(
      guide([
        step("a", { captures: [capture("c1"), capture("c2"), capture("c3")] }),
        step("b", { captures: [capture("c4")] }),
        section("s"),
      ]),
    );
    click(button("小ステップ追加"));
    expect((last().items[0] as StepItem).subSteps?.map((s) => s.text[LANG].instruction)).toEqual([
      "補足の小ステップを入力します。",
    ]);
    type(field("1.1"), "補足");
    click(button("削除", document.querySelector("main")!));
    expect((last().items[0] as StepItem).subSteps).toEqual([]);

    click(cards()[1]);
    expect(buttons("次と結合")).toHaveLength(0);
    expect(buttons("画像を分割")).toHaveLength(0);
    click(cards()[0]);
    click(button("次と結合"));
    expect((last().items[0] as StepItem).captures.map((c) => c.id)).toEqual(["c1", "c2", "c3", "c4"]);
    await settle();
  });

  it("after a split the first piece shows its one picture with no tab chosen", async () => {
    open(guide([step("a", { captures: [capture("c1"), capture("c2"), capture("c3")] })]));
    click(button("画像 3"));
    await settle();
    expect(lastPictureAsked()).toBe("images/c3.png");
    click(button("画像を分割"));
    await settle();
    expect(cards()).toHaveLength(3);
    expect(
      [...document.querySelectorAll("[role=tab]")].map((t) => [t.textContent, t.getAttribute("aria-selected")]),
    ).toEqual([["画像 1", "false"]]);
    expect(lastPictureAsked()).toBe("images/c1.png");
  });

  it("retakes the shown picture and swallows a failed retake", async () => {
    const onRetakeStep = vi.fn().mockRejectedValue("撮影失敗");
    open(guide([step("a", { captures: [capture("c1"), capture("c2")] })]), { onRetakeStep });
    click(button("画像 2"));
    click(button("この1枚を撮り直す"));
    await settle();
    expect(onRetakeStep).toHaveBeenCalledWith("a", "c2");
  });

  it("the title field and the branch fields write the editing language", () => {
    const { last } = open(guide([branch("br")], { title: { "en-US": "VPN" } }));
    expect(field("手順書タイトル").value).toBe("VPN");
    type(field("手順書タイトル"), "VPN接続");
    expect(last().metadata.title).toEqual({ "en-US": "VPN", [LANG]: "VPN接続" });
    type(field("条件分岐ブロックの見出し"), "分岐");
    type(document.querySelectorAll<HTMLInputElement>("main input")[2], "失敗時");
    expect(last().items[0]).toMatchObject({
      title: { [LANG]: "分岐" },
      cases: [{}, { condition: { [LANG]: "失敗時" } }],
    });
  });

  it("optional header and add-step buttons appear only when their callbacks are given", () => {
    open(guide([]), { onAddSteps: undefined, onShowFlowchart: undefined, onReviewTextInputs: undefined });
    for (const name of [
      "ステップを追加（画面を選んで録画）",
      "ここにステップを追加（撮影開始）",
      "流れ図",
      "入力文字確認",
    ])
      expect(buttons(name)).toHaveLength(0);
    expect(buttons("確認して出力")).toHaveLength(1);
  });
});
