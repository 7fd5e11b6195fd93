// @vitest-environment jsdom
// The guide editor and its dialogs, rendered in jsdom, against the real back end of the web test host:
// what the editor stores is read back by the back end's own reader.
import { connectBridge } from "./nodeBridge";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { backend } from "../src/backend";
import type { GuideDocument, StepItem } from "../src/types";
import { button, buttons, cleanup, click, dialog, field, press, render, type, waitFor } from "../tests/unit/dom";
import { EditorHost } from "../tests/unit/editorHost";
import { capture, LANG, step } from "../tests/unit/guideFixture";
import { runTool } from "../tests/tools";
import { useComponentHost } from "./harness";

const fixture = useComponentHost(connectBridge);
afterEach(cleanup);

let lastUpdate: GuideDocument | undefined;

// Each update is saved without waiting, as the application root does; a restored revision is the back
// end's answer.
function Root({ initial }: { initial: GuideDocument }) {
  return (
    <EditorHost
      initial={initial}
      save={(d) => {
        lastUpdate = d;
        void backend.saveGuide(d);
      }}
      restore={(id) => backend.restoreGuideRevision(initial.guideId, id)}
    />
  );
}

/** A stored guide with two steps, opened in the editor as the root opens one. */
async function openStoredGuide(): Promise<string> {
  const created = await backend.createGuide({ title: "VPN 接続", mode: "how_to", language: LANG });
  const items = [
    step("step-a", { text: { [LANG]: { instruction: "設定を開く", edited: false } }, captures: [capture("cap-a")] }),
    step("step-b", { text: { [LANG]: { instruction: "保存する", edited: false } } }),
  ];
  await backend.saveGuide({ ...created, items });
  render(<Root initial={await backend.getGuide(created.guideId)} />);
  return created.guideId;
}

/** The guide as stored, once every save sent so far has been answered. */
const stored = (guideId: string) => backend.getGuide(guideId);
const instructionOf = (d: GuideDocument, index: number) => (d.items[index] as StepItem).text[LANG].instruction;

describe("guide editor against the real back end", () => {
  it("stores each edit; an undo stores nothing, and the next edit stores the undone state's successor", async () => {
    const guideId = await openStoredGuide();
    type(field("ステップ 1 の説明文"), "VPN 設定を開く");
    expect(instructionOf(await stored(guideId), 0)).toBe("VPN 設定を開く");

    press(window, "z", { ctrlKey: true });
    expect(field("ステップ 1 の説明文").value).toBe("設定を開く");
    expect(instructionOf(await stored(guideId), 0)).toBe("VPN 設定を開く");

    type(field("期待される結果（QA用・任意）"), "設定画面が開く");
    const after = await stored(guideId);
    expect(instructionOf(after, 0)).toBe("設定を開く");
    expect((after.items[0] as StepItem).expectedResult).toEqual({ [LANG]: "設定画面が開く" });
  });

  it("every item the editor makes is read back unchanged by the back end", async () => {
    const guideId = await openStoredGuide();
    click(button("小ステップ追加"));
    type(field("1.1"), "補足");
    click(button("条件分岐"));
    type(document.querySelectorAll<HTMLInputElement>("main input")[1], "失敗時");
    click(buttons("複製")[0]);
    click(button("メモ"));
    click(buttons("上へ移動")[2]);
    click(buttons("削除")[1]);
    const held = await stored(guideId);
    expect(lastUpdate!.items.map((i) => i.type)).toEqual(["step", "step", "branch", "step"]);
    expect(held.items).toEqual(lastUpdate!.items);
    expect(held.metadata.title).toEqual(lastUpdate!.metadata.title);
  });

  it("restores a revision: the editor shows it, the dialog closes, and the next list has one more row", async () => {
    const guideId = await openStoredGuide();
    type(field("ステップ 1 の説明文"), "一回目");
    type(field("ステップ 1 の説明文"), "二回目");
    await stored(guideId);

    click(button("履歴復元"));
    const rows = () => dialog("編集履歴の復元")?.querySelectorAll("li").length;
    const before = await waitFor(rows);
    expect(before).toBeGreaterThanOrEqual(3);
    // The rows come newest first: the second row is the state before the last edit.
    click(buttons("この版に戻す")[0]);
    await waitFor(() => dialog("編集履歴の復元") === null || null);
    expect(field("ステップ 1 の説明文").value).toBe("一回目");
    expect(instructionOf(await stored(guideId), 0)).toBe("一回目");

    click(button("履歴復元"));
    expect(await waitFor(rows)).toBe(before + 1);
    click(button("閉じる"));
    click(button("戻す"));
    expect(field("ステップ 1 の説明文").value).toBe("二回目");
  });

  it("previews a QR code that decodes to the cover's text", async () => {
    await openStoredGuide();
    click(button("表紙・タグ・QA情報"));
    const text = "https://intranet.example.local/manuals/vpn?id=42";
    type(field("表紙に載せるオフラインQRコードの文字・社内URL（任意）"), text);
    click(button("QR確認"));
    // The preview is the one drawing in the dialog that is not an icon.
    const preview = () => dialog("表紙とQA情報の設定")!.querySelector("svg:not([aria-hidden])");
    await waitFor(preview);
    const svgFile = join(fixture.profile.root, "qr.svg");
    const pngFile = join(fixture.profile.root, "qr.png");
    writeFileSync(svgFile, preview()!.outerHTML);
    await runTool("rsvg-convert", ["--width", "400", "--background-color", "white", "-o", pngFile, svgFile]);
    expect((await runTool("zbarimg", ["--quiet", "--raw", pngFile])).trim()).toBe(text);
  });
});
