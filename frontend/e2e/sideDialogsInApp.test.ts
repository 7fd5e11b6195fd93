// The video import, the flowchart preview and the typed-text review inside the application, in
// Chromium against the real back end: each is reached the way a user reaches it. The handbook
// manager's way through the application is the handbook journey's.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import type { AppSettings, GuideDocument, GuideItem, GuideListItem, StepItem } from "../src/types";
import { branch, LANG, step } from "../tests/unit/guideFixture";
import { useWebTestHost } from "./harness";
import { makeThreeSceneClip } from "./sceneClip";

const fixture = useWebTestHost();

const VK_ENTER = 0x0d;

async function storedGuide(title: string, items: GuideItem[]): Promise<string> {
  const created = await fixture.host.call<GuideDocument>("create_guide", { title, mode: "how_to", language: LANG });
  await fixture.host.call("save_guide", { guide: { ...created, items } });
  return created.guideId;
}

const listGuides = () => fixture.host.call<GuideListItem[]>("list_guides", {});
const getGuide = (guideId: string) => fixture.host.call<GuideDocument>("get_guide", { guideId });

/** Opens the guide titled `title` from the library. */
async function openFromLibrary(page: Page, title: string): Promise<void> {
  await page.getByRole("listitem").filter({ hasText: title }).getByRole("button", { name: "編集を開く" }).click();
  await expect.poll(() => page.getByLabel("手順書タイトル").inputValue()).toBe(title);
}

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
  await storedGuide("分岐のある手順", [step("s3"), branch("b1", [[step("s4")], [step("s5")]])]);
});

describe("side dialogs in the application", () => {
  it("imports two of the three scenes of a clip and opens the new guide of two steps in the editor", async () => {
    const clip = await makeThreeSceneClip(fixture.profile.root);
    const page = await fixture.openApp();
    await page.getByRole("button", { name: "動画から作成" }).click();
    const importer = page.getByRole("dialog", { name: "動画からの取り込み" });
    await importer.getByPlaceholder("MP4 ファイルのパスを入力（例: C:\\Videos\\demo.mp4）").fill(clip);
    await importer.getByLabel("作成する手順書のタイトル").fill("動画の手順");
    await importer.getByRole("button", { name: "場面転換を自動検出" }).click();
    await importer
      .getByText("見つかった場面転換候補（3件）：手順書に入れたい画像にチェックを入れてください。")
      .waitFor();
    await expect.poll(() => importer.locator('img[alt^="scene-"]').count()).toBe(3);

    await importer.getByRole("checkbox").nth(1).uncheck();
    await importer.getByRole("button", { name: "選んだ 2 枚を手順書として取り込む" }).click();
    await importer.waitFor({ state: "detached" });
    await expect.poll(() => page.getByLabel("手順書タイトル").inputValue()).toBe("動画の手順");
    // The editor's item list holds one card a chosen scene.
    await expect.poll(() => page.locator("aside > ol > li").count()).toBe(2);

    const listed = (await listGuides()).find((guide) => guide.title === "動画の手順")!;
    const stored = await getGuide(listed.guideId);
    expect(stored.items.map((item) => item.type)).toEqual(["step", "step"]);
    expect((stored.items as StepItem[]).every((s) => s.captures.length === 1)).toBe(true);
  });

  it("previews the flowchart of a guide with a branch from the editor", async () => {
    const page = await fixture.openApp();
    await openFromLibrary(page, "分岐のある手順");
    await page.getByRole("button", { name: "流れ図" }).click();
    const preview = page.getByRole("dialog", { name: "全体の流れ図プレビュー" });
    const heading = (await preview.getByRole("heading").textContent()) ?? "";
    const nodeCount = Number(/^全体の流れ図（フローチャート）自動生成（要素数: (\d+)）$/.exec(heading)?.[1]);
    expect(nodeCount).toBeGreaterThan(3);
    // Both cases of the branch are drawn.
    await expect.poll(() => preview.getByTestId("flowchart-svg").locator("svg").count()).toBe(1);
    expect(await preview.getByTestId("flowchart-svg").textContent()).toMatch(/cond 0[\s\S]*cond 1/);
    await preview.getByRole("button", { name: "閉じる" }).click();
    await preview.waitFor({ state: "detached" });
  });

  it("reviews the typed text of a recording when it stops, and removes that step from the stored guide", async () => {
    const settings = await fixture.host.call<AppSettings>("get_settings");
    await fixture.host.call("update_settings", { settings: { ...settings, captureShortTextInput: true } });
    const page = await fixture.openApp();
    await page.getByRole("button", { name: "手順を記録する" }).click();
    await page
      .getByRole("dialog", { name: "撮影する範囲を選ぶ" })
      .getByRole("button", { name: "この範囲で開始する" })
      .click();
    const hud = page.getByRole("status", { name: "操作を記録中です" });
    await hud.waitFor();

    await fixture.host.control("click", { x: 300, y: 200 });
    await hud.getByText("1 ステップ").waitFor();
    // Letters and digits have the key codes of their upper-case characters; without Shift they type lower case.
    for (const character of "SEC42") await fixture.host.control("key", { vk: character.charCodeAt(0) });
    await fixture.host.control("key", { vk: VK_ENTER });
    await hud.getByText("2 ステップ").waitFor();
    await hud.getByRole("button", { name: "記録を終了" }).click();

    const review = page.getByRole("dialog", { name: "入力文字を含むステップの確認" });
    await review.waitFor();
    const rows = review.getByRole("listitem");
    expect(await rows.count()).toBe(1);
    expect(await rows.textContent()).toContain("sec42");
    await rows.getByRole("button", { name: "削除" }).click();
    await expect.poll(() => rows.count()).toBe(0);

    const recorded = (await listGuides()).find((guide) => guide.title === "新しい操作手順書")!;
    await expect
      .poll(async () => (await getGuide(recorded.guideId)).items.map((item) => (item as StepItem).action.type))
      .toEqual(["left_click"]);
    await review.getByRole("button", { name: "確認を完了する" }).click();
    await review.waitFor({ state: "detached" });
  });
});
