// @vitest-environment jsdom
// The handbook manager, the video import and the flowchart preview, rendered in jsdom against the real
// back end of the web test host.
import { connectBridge } from "./nodeBridge";
import { readFileSync } from "node:fs";
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { backend } from "../src/backend";
import { FlowchartPreviewDialog } from "../src/guideChecks/FlowchartPreviewDialog";
import { HandbookManagerDialog } from "../src/handbook/HandbookManagerDialog";
import type { GuideItem, StepItem } from "../src/types";
import { VideoImportDialog } from "../src/video/VideoImportDialog";
import { button, cleanup, click, dialog, field, render, type, waitFor } from "../tests/unit/dom";
import { branch, LANG, step } from "../tests/unit/guideFixture";
import { useComponentHost } from "./harness";
import { makeThreeSceneClip } from "./sceneClip";

const fixture = useComponentHost(connectBridge);
afterEach(cleanup);

async function storedGuide(title: string, items: GuideItem[]): Promise<string> {
  const created = await backend.createGuide({ title, mode: "how_to", language: LANG });
  await backend.saveGuide({ ...created, items });
  return created.guideId;
}

const SAVED = "ハンドブックを保存しました";
const statusText = () => document.querySelector('[role="dialog"] [role="status"] p')?.textContent ?? "";

describe("side dialogs against the real back end", () => {
  it("exports a handbook of two guides to HTML and Markdown", async () => {
    await storedGuide("VPN 接続", [step("s1", { text: { [LANG]: { instruction: "VPN を開く", edited: false } } })]);
    await storedGuide("プリンタ追加", [
      step("s2", { text: { [LANG]: { instruction: "プリンタを選ぶ", edited: false } } }),
    ]);
    const guides = await backend.listGuides();
    render(<HandbookManagerDialog guides={guides} blockedFormats={[]} onClose={() => undefined} />);
    click(button("新規ハンドブック作成"));
    type(field("ハンドブック名"), "社内手順集");
    click(field("VPN 接続（1ステップ）"));
    click(field("プリンタ追加（1ステップ）"));

    const outputs: string[] = [];
    for (const [format, extension] of [
      ["html", ".html"],
      ["markdown", ".md"],
    ]) {
      const select = document.querySelector<HTMLSelectElement>('select[aria-label="出力形式"]')!;
      act(() => {
        select.value = format;
        select.dispatchEvent(new Event("change", { bubbles: true }));
      });
      click(button("1冊にまとめて出力"));
      const message = await waitFor(() =>
        statusText() === "" || statusText().startsWith(SAVED) ? null : statusText(),
      );
      expect(message).toMatch(new RegExp(`\\${extension}$`));
      // A save between the exports replaces the message, so the next export's message is a new sign.
      click(button("保存"));
      await waitFor(() => (statusText().startsWith(SAVED) ? true : null));
      outputs.push(message.slice("目次付きハンドブックを出力しました: ".length));
    }
    for (const path of outputs) {
      const written = readFileSync(path, "utf8");
      expect(written).toContain("社内手順集");
      expect(written.indexOf("VPN を開く")).toBeGreaterThan(-1);
      expect(written.indexOf("VPN を開く")).toBeLessThan(written.indexOf("プリンタを選ぶ"));
    }
  });

  it("turns two of the three scenes of a clip into a guide of two steps", async () => {
    const clip = await makeThreeSceneClip(fixture.profile.root);
    let imported = "";
    render(
      <VideoImportDialog language={LANG} onImported={async (id) => void (imported = id)} onClose={() => undefined} />,
    );
    type(field("MP4 ファイルのパスを入力（例: C:\\Videos\\demo.mp4）"), clip);
    click(button("場面転換を自動検出"));
    await waitFor(() => dialog("動画からの取り込み")!.querySelector('img[alt^="scene-"]'));
    const boxes = [...dialog("動画からの取り込み")!.querySelectorAll<HTMLInputElement>("label input[type=checkbox]")];
    expect(boxes).toHaveLength(3);
    click(boxes[1]);
    click(button("選んだ 2 枚を手順書として取り込む"));
    await waitFor(() => imported || null);
    const guide = await backend.getGuide(imported);
    expect(guide.metadata.title[LANG]).toBe("動画から作成した手順書");
    expect(guide.items.map((item) => item.type)).toEqual(["step", "step"]);
    expect((guide.items as StepItem[]).every((s) => s.captures.length === 1)).toBe(true);
  });

  it("previews the flowchart of a guide with a branch", async () => {
    const guideId = await storedGuide("分岐のある手順", [step("s1"), branch("b1", [[step("s2")], [step("s3")]])]);
    const chart = await backend.generateGuideFlowchartSvg(guideId);
    render(<FlowchartPreviewDialog svg={chart.svg} nodeCount={chart.nodeCount} onClose={() => undefined} />);
    const box = dialog("全体の流れ図プレビュー")!;
    expect(box.querySelector("h2")?.textContent).toBe(
      `全体の流れ図（フローチャート）自動生成（要素数: ${chart.nodeCount}）`,
    );
    expect(chart.nodeCount).toBeGreaterThan(3);
    expect(box.querySelector("svg text, svg")).not.toBeNull();
    expect(box.textContent).toContain("cond 1");
  });
});
