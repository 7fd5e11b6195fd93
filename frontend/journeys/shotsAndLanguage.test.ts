// A user who writes guides in English records one from clicks and a named key, grows it with a single
// shot and a scrolling shot, duplicates the shot's step and retakes the copy's picture, undoes and
// redoes an edit, and after a restart finds it all again and exports it as Markdown, sentences and
// pictures included.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import { dataUrlContent } from "../src/dataUrl";
import type { CaptureItem, GuideDocument, GuideListItem, StepItem } from "../src/types";
import { cards, colourAt } from "./editorView";
import { identify, pictureRow } from "./outputReaders";
import { changeSettings, exportAs, LIBRARY_HEADING, passPrivacyCheck, recordGuide, startAsNewUser } from "./userSteps";

const fixture = useWebTestHost();

const LANG = "en-US";
const TITLE = "新しい操作手順書";
const VK_F5 = 0x74;
const RECORDED = [
  "Click position (300, 200) in Test Editor.",
  "Click position (500, 300) in Test Editor.",
  "Press [F5].",
];
const EDITED = "Open the editor at the top of Test Editor.";
/** The sentence of a shot's step, the same in every guide language. */
const SHOT_SENTENCE = "撮影した画面を確認します。";
/** The stand-in screen's red, and the red it shows while the copy's picture is retaken. */
const DESKTOP_RED = 0x80;
const RETAKE_RED = 0x40;

const stored = (guideId: string) => fixture.host.call<GuideDocument>("get_guide", { guideId });
const steps = async (guideId: string) => (await stored(guideId)).items as StepItem[];
const sentence = (step: StepItem) => step.text[LANG].instruction;
const pictureOf = (step: StepItem) => step.captures[0];

/** The SHA-256 of the picture the vault holds under the capture's file name. */
async function storedPictureSha256(capture: CaptureItem): Promise<string> {
  const dataUrl = await fixture.host.call<string>("get_capture_image_data_url", { imageFile: capture.imageFile });
  return createHash("sha256").update(dataUrlContent(dataUrl).bytes).digest("hex");
}

/** In the editor: takes a shot with the header's `button` and adds it from the single-shot panel as
 *  the last step. */
async function addShot(page: Page, button: string): Promise<void> {
  const before = await cards(page).count();
  await page.getByRole("button", { name: button }).click();
  const panel = page.getByRole("dialog", { name: "単発撮影クイック操作パネル" });
  await panel.getByRole("img", { name: "撮影したスクリーンショット" }).waitFor();
  await panel.getByRole("button", { name: "手順へ追加" }).click();
  await panel.waitFor({ state: "detached" });
  await expect.poll(() => cards(page).count()).toBe(before + 1);
}

/** Shows the item at `index` in the editor and waits until its picture is drawn in `red`. */
async function expectShownRed(page: Page, index: number, red: number): Promise<void> {
  await cards(page).nth(index).click();
  await expect.poll(async () => (await colourAt(page, 50, 70))[0]).toBe(red);
}

it("records an English guide, adds shots, retakes a duplicated step's picture, and exports it after a restart", async () => {
  const { page } = await startAsNewUser(fixture);
  await changeSettings(page, (settings) => settings.getByLabel("手順書を作る言葉（25言語対応）").selectOption(LANG));
  await recordGuide(page, [
    () => fixture.host.control("click", { x: 300, y: 200 }),
    () => fixture.host.control("click", { x: 500, y: 300 }),
    () => fixture.host.control("key", { vk: VK_F5 }),
  ]);
  const [{ guideId }] = await fixture.host.call<GuideListItem[]>("list_guides");
  expect((await stored(guideId)).sourceLanguage).toBe(LANG);
  expect((await steps(guideId)).map(sentence)).toEqual(RECORDED);
  expect(await page.getByLabel("ステップ 1 の説明文").inputValue()).toBe(RECORDED[0]);

  // A single shot and a scrolling shot, whose wheel turns scroll the screen's content: a taller picture.
  await addShot(page, "1枚撮影");
  await addShot(page, "スクロール撮影");
  await expect.poll(async () => (await steps(guideId)).length).toBe(5);
  const [single, scrolled] = (await steps(guideId)).slice(3).map(pictureOf);
  expect([single.width, single.height]).toEqual([800, 600]);
  expect(scrolled.width).toBe(800);
  expect(scrolled.height).toBeGreaterThan(600);

  // The single shot's step duplicated, and the copy's picture retaken from a screen that changed.
  await cards(page).nth(3).getByRole("button", { name: "複製", exact: true }).click();
  await expect.poll(() => cards(page).count()).toBe(6);
  await fixture.host.control("screen", { red: RETAKE_RED });
  await page.getByRole("button", { name: "この1枚を撮り直す" }).click();
  await expect.poll(async () => pictureOf((await steps(guideId))[4]).sha256).not.toBe(single.sha256);
  await expectShownRed(page, 4, RETAKE_RED);
  await expectShownRed(page, 3, DESKTOP_RED);

  // Each capture has its own file now, holding the picture its digest names.
  const pictures = (await steps(guideId)).map(pictureOf);
  expect(pictures[3]).toMatchObject({ imageFile: single.imageFile, sha256: single.sha256 });
  expect(pictures[4].imageFile).not.toBe(single.imageFile);
  for (const capture of pictures) expect(await storedPictureSha256(capture), capture.imageFile).toBe(capture.sha256);

  // An edit undone and redone: undoing stores nothing, so the vault keeps the edit throughout.
  await cards(page).first().click();
  const firstSentence = page.getByLabel("ステップ 1 の説明文");
  await firstSentence.fill(EDITED);
  await expect.poll(async () => sentence((await steps(guideId))[0])).toBe(EDITED);
  await page.getByRole("button", { name: "戻す", exact: true }).click();
  expect(await firstSentence.inputValue()).toBe(RECORDED[0]);
  expect(await cards(page).first().textContent()).toContain(RECORDED[0]);
  await page.getByRole("button", { name: "やり直す", exact: true }).click();
  expect(await firstSentence.inputValue()).toBe(EDITED);
  await page.close();

  await fixture.restartHost();
  const again = await fixture.openApp();
  await again.getByRole("heading", LIBRARY_HEADING).waitFor();
  const card = again.getByRole("listitem").filter({ has: again.getByRole("heading", { name: TITLE }) });
  await card.getByText("6 ステップ").waitFor();
  await card.getByRole("button", { name: "編集を開く" }).click();
  await again.getByLabel("ステップ 1 の説明文").waitFor();
  expect(await cards(again).allTextContents()).toEqual(
    [EDITED, RECORDED[1], RECORDED[2], SHOT_SENTENCE, SHOT_SENTENCE, SHOT_SENTENCE].map((text) =>
      expect.stringContaining(text),
    ),
  );
  await expectShownRed(again, 3, DESKTOP_RED);
  await expectShownRed(again, 4, RETAKE_RED);
  expect((await steps(guideId)).map(pictureOf)).toEqual(pictures);

  // The Markdown export: the English sentences, and every step's picture as its own file.
  const exporting = await passPrivacyCheck(again);
  const output = await exportAs(exporting, "HTML", "Markdown (.md)");
  const text = readFileSync(output, "utf8");
  for (const written of [EDITED, RECORDED[1], RECORDED[2]]) expect(text).toContain(written);
  const files = [...text.matchAll(/!\[[^\]]*\]\(([^)]+)\)/g)].map((link) => join(dirname(output), link[1]));
  expect(await Promise.all(files.map(identify))).toEqual(
    pictures.map((capture) => [`PNG ${capture.width}x${capture.height} 0`]),
  );
  expect(await Promise.all(files.map(async (file) => (await pictureRow(file, 70, 50, 51))[0][0]))).toEqual([
    DESKTOP_RED,
    DESKTOP_RED,
    DESKTOP_RED,
    DESKTOP_RED,
    RETAKE_RED,
    DESKTOP_RED,
  ]);
});
