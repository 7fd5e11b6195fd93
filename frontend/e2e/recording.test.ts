// Recording and shots through the application in Chromium against the real back end: the capture
// scope dialog, the recording controls counting injected clicks, the editor that opens the recorded
// guide, and the single-shot panel with its copy and its step.
import type { Locator, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import type { AppSettings, GuideDocument, StepItem } from "../src/types";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
});

const VK = { a: 0x41, b: 0x42, c: 0x43, enter: 0x0d } as const;

const click = (x: number, y: number) => fixture.host.control("click", { x, y });
const stored = (guideId: string) => fixture.host.call<GuideDocument>("get_guide", { guideId });
const hud = (page: Page) => page.getByRole("status", { name: "操作を記録中です" });
const itemCards = (page: Page) => page.locator("ol > li");

/** Opens the application with the recording event subscribed, so that no step's event is missed. */
async function openApp(): Promise<Page> {
  const page = await fixture.openApp();
  await fixture.host.waitForEventStreams(1);
  return page;
}

/** From the library: the given record button, the whole primary display, start; returns the controls. */
async function startRecording(page: Page, button: string, title: string): Promise<Locator> {
  await page.getByRole("button", { name: button }).click();
  const scope = page.getByRole("dialog", { name: "撮影する範囲を選ぶ" });
  await scope.getByRole("heading", { name: title }).waitFor();
  const displays = scope.getByLabel("記録するモニター");
  expect(await displays.locator("option").allTextContents()).toEqual(["メイン画面（800×600 / 拡大率 100%）"]);
  await displays.selectOption("display-1");
  await scope.getByRole("button", { name: "この範囲で開始する" }).click();
  await scope.waitFor({ state: "detached" });
  const controls = hud(page);
  await controls.getByText("記録中", { exact: true }).waitFor();
  return controls;
}

async function guideTitled(title: string): Promise<string> {
  const guides = await fixture.host.call<{ guideId: string; title: string }[]>("list_guides", {});
  return guides.find((guide) => guide.title === title)!.guideId;
}

async function stopRecording(page: Page): Promise<void> {
  await hud(page).getByRole("button", { name: "記録を終了" }).click();
  await hud(page).waitFor({ state: "detached" });
}

describe("recording from the library", () => {
  it("counts injected clicks, drops one made while paused, and opens the guide with the recorded steps", async () => {
    const page = await openApp();
    const controls = await startRecording(page, "手順を記録する", "撮影範囲を選ぶ（操作手順書）");
    expect(await controls.textContent()).toContain("0 ステップ");
    for (const x of [100, 200, 300]) await click(x, 150);
    await expect.poll(() => controls.textContent()).toContain("3 ステップ");

    await controls.getByRole("button", { name: "一時停止" }).click();
    await controls.getByText("一時停止中").waitFor();
    await click(400, 150);
    await controls.getByRole("button", { name: "再開" }).click();
    await controls.getByText("記録中", { exact: true }).waitFor();
    // Steps are stored in the order of the clicks, so once the next click has counted, a step of the
    // paused click would be there too.
    await click(500, 150);
    await expect.poll(() => controls.textContent()).toContain("4 ステップ");

    await stopRecording(page);
    await expect.poll(() => page.getByLabel("手順書タイトル").inputValue()).toBe("新しい操作手順書");
    await expect.poll(() => itemCards(page).count()).toBe(4);
    const guide = await stored(await guideTitled("新しい操作手順書"));
    expect(guide.items.map((item) => (item as StepItem).action.point?.x)).toEqual([100, 200, 300, 500]);
  });

  it("offers the typed-text review when the recording holds typed text", async () => {
    const settings = await fixture.host.call<AppSettings>("get_settings");
    await fixture.host.call("update_settings", { settings: { ...settings, captureShortTextInput: true } });
    const page = await openApp();
    const controls = await startRecording(page, "問題を報告（IT障害）", "撮影範囲を選ぶ（IT障害報告）");
    for (const vk of [VK.a, VK.b, VK.c, VK.enter]) await fixture.host.control("key", { vk });
    await expect.poll(() => controls.textContent()).toContain("1 ステップ");

    await stopRecording(page);
    const review = page.getByRole("dialog", { name: "入力文字を含むステップの確認" });
    await review.waitFor();
    expect(await review.textContent()).toContain("abc");
  });
});

describe("the single-shot panel in the editor", () => {
  let guideId: string;

  beforeAll(async () => {
    ({ guideId } = await fixture.host.call<GuideDocument>("create_guide", {
      title: "撮影を足す手順",
      mode: "how_to",
      language: "ja-JP",
    }));
  });

  /** What the clipboard holds as a PNG: its size and the colour at (50, 70), decoded in the page. */
  const clipboardPicture = (page: Page) =>
    page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const bitmap = await createImageBitmap(await item.getType("image/png"));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d")!;
      context.drawImage(bitmap, 0, 0);
      return {
        width: bitmap.width,
        height: bitmap.height,
        at50x70: [...context.getImageData(50, 70, 1, 1).data.slice(0, 3)],
      };
    });

  it("copies the shot's picture to the clipboard and adds it as the last step, picture included", async () => {
    const page = await openApp();
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: fixture.host.origin });
    await page
      .getByRole("listitem")
      .filter({ hasText: "撮影を足す手順" })
      .getByRole("button", { name: "編集を開く" })
      .click();
    await page.getByRole("button", { name: "1枚撮影" }).click();
    const panel = page.getByRole("dialog", { name: "単発撮影クイック操作パネル" });
    const shot = (await panel.getByRole("img", { name: "撮影したスクリーンショット" }).getAttribute("src"))!;

    // The screen stand-in paints every pixel with its position: red 0x80, green y, blue x.
    await panel.getByRole("button", { name: "コピー" }).click();
    await panel.getByRole("button", { name: "コピー完了" }).waitFor();
    expect(await clipboardPicture(page)).toEqual({ width: 800, height: 600, at50x70: [0x80, 70, 50] });

    await panel.getByRole("button", { name: "手順へ追加" }).click();
    await panel.waitFor({ state: "detached" });
    await expect.poll(() => itemCards(page).count()).toBe(1);
    await expect.poll(async () => (await stored(guideId)).items.length).toBe(1);
    const [step] = (await stored(guideId)).items as StepItem[];
    expect(step.text["ja-JP"].instruction).toBe("撮影した画面を確認します。");
    const [capture] = step.captures;
    expect(capture.id).toMatch(/^single-/);
    expect(await fixture.host.call("get_capture_image_data_url", { imageFile: capture.imageFile })).toBe(shot);

    // The editor draws the step's picture.
    await itemCards(page).first().getByRole("button").first().click();
    await expect
      .poll(() =>
        page.evaluate(() => {
          const canvas = document.querySelector("canvas")!;
          return canvas.getContext("2d")!.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data[0];
        }),
      )
      .toBe(0x80);
  });
});
