// A new user records a how-to guide from clicks, a shortcut and typed text, drops a typed secret in the
// typed-text review, edits the guide (a sentence, a box on a picture, the order, a branch) and, after
// the application starts again, finds the guide in the library with every edit kept.
import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import type { BranchItem, GuideDocument, GuideListItem, Rect, StepItem } from "../src/types";
import { cards, colourAt, onPicture } from "./editorView";
import { changeSettings, LIBRARY_HEADING, recordGuide, startAsNewUser } from "./userSteps";

const fixture = useWebTestHost();

const LANG = "ja-JP";
const TITLE = "新しい操作手順書";
const SENTENCE = "VPN クライアントを開く";
const BRANCH_TITLE = "接続できない場合";
const TYPED = "vpn";
const SECRET = "himitsu";
/** Where the box goes on the first step's 800 × 600 picture: the tool centres a 120 × 60 box there. */
const BOX_AT = { x: 300, y: 200 };
const BOX = { x: 240, y: 170, w: 120, h: 60 };

// Virtual key codes of the keys the user presses.
const VK = { tab: 0x09, enter: 0x0d, control: 0x11, a: 0x41 } as const;
const letterKey = (ch: string) => VK.a + ch.charCodeAt(0) - "a".charCodeAt(0);

const press = (vk: number, held: number[] = []) => fixture.host.control("key", { vk, held });
async function type(text: string, end: number): Promise<void> {
  for (const ch of text) await press(letterKey(ch));
  await press(end);
}

const stored = (guideId: string) => fixture.host.call<GuideDocument>("get_guide", { guideId });

/** Turns on the recording of short typed text in the settings. */
const allowTypedText = (page: Page) =>
  changeSettings(page, (settings) => settings.getByLabel("短い文字入力を手順書に表示する（CAP-05・初期OFF）").check());

/** In the typed-text review: removes the step that shows the secret and keeps the other. */
async function dropTypedSecret(page: Page): Promise<void> {
  const review = page.getByRole("dialog", { name: "入力文字を含むステップの確認" });
  const rows = review.getByRole("listitem");
  await expect.poll(() => rows.count()).toBe(2);
  await rows.filter({ hasText: SECRET }).getByRole("button", { name: "削除" }).click();
  await expect.poll(() => rows.count()).toBe(1);
  expect(await rows.textContent()).toContain(TYPED);
  await review.getByRole("button", { name: "確認を完了する" }).click();
  await review.waitFor({ state: "detached" });
}

const isRed = ([r, g, b]: number[]) => r > 200 && g < 120 && b < 120;
/** The test desktop's own colour at a point: red 128, green y and blue x, both modulo 256. */
const isDesktopAt =
  (x: number, y: number) =>
  ([r, g, b]: number[]) =>
    [r - 0x80, g - (y % 256), b - (x % 256)].every((off) => Math.abs(off) <= 3);

it("records a guide, edits it, and finds every edit again after a restart", async () => {
  const { page } = await startAsNewUser(fixture);
  await allowTypedText(page);
  await recordGuide(page, [
    () => fixture.host.control("click", BOX_AT),
    () => type(TYPED, VK.enter),
    () => press(letterKey("s"), [VK.control]),
    () => type(SECRET, VK.tab),
  ]);
  // Typed text was recorded, so its review comes up over the editor.
  await dropTypedSecret(page);
  const [{ guideId }] = await fixture.host.call<GuideListItem[]>("list_guides");
  // The removal is being stored as the review closes.
  const storedTypes = async () => ((await stored(guideId)).items as StepItem[]).map((step) => step.action.type);
  await expect.poll(storedTypes).toEqual(["left_click", "text_input", "shortcut"]);
  const recorded = (await stored(guideId)).items as StepItem[];
  const [click, typed, shortcut] = recorded.map((step) => step.id);
  const shortcutSentence = recorded[2].text[LANG].instruction;

  // The first step's sentence.
  await page.getByLabel("ステップ 1 の説明文").fill(SENTENCE);
  await expect
    .poll(async () => ((await stored(guideId)).items[0] as StepItem).text[LANG])
    .toEqual({ instruction: SENTENCE, edited: true });

  // A box on the first step's picture.
  await page
    .getByRole("toolbar", { name: "注釈ツールバー" })
    .getByRole("button", { name: "四角枠", exact: true })
    .click();
  const spot = await onPicture(page, BOX_AT.x, BOX_AT.y);
  await page.mouse.click(spot.x, spot.y);
  const annotations = async () => ((await stored(guideId)).items[0] as StepItem).captures[0].annotations;
  await expect.poll(async () => (await annotations()).map((a) => a.kind)).toEqual(["box"]);
  // A pointer position is a whole screen pixel, so the box may land a picture pixel off.
  const box = (await annotations())[0].geometry as Rect;
  for (const side of ["x", "y", "w", "h"] as const) expect(Math.abs(box[side] - BOX[side])).toBeLessThanOrEqual(1);

  // The shortcut moves above the typed text.
  await cards(page).nth(2).getByRole("button", { name: "上へ移動", exact: true }).click();
  await expect.poll(async () => (await stored(guideId)).items.map((item) => item.id)).toEqual([click, shortcut, typed]);

  // A branch after the last step, with its own title.
  await cards(page).nth(2).click();
  await page.getByRole("button", { name: "条件分岐" }).click();
  await page.getByLabel("条件分岐ブロックの見出し").fill(BRANCH_TITLE);
  const lastItem = async () => (await stored(guideId)).items.at(-1) as BranchItem;
  await expect.poll(async () => (await lastItem()).title).toEqual({ [LANG]: BRANCH_TITLE });
  expect((await lastItem()).cases).toHaveLength(2);
  await page.close();

  await fixture.restartHost();
  const again = await fixture.openApp();
  await again.getByRole("heading", LIBRARY_HEADING).waitFor();
  // The stopped recording left no copy behind to recover.
  expect(await fixture.host.call("get_app_init_state")).toMatchObject({ hasPendingRecoverySession: false });
  const card = again.getByRole("listitem").filter({ has: again.getByRole("heading", { name: TITLE }) });
  await card.getByText("3 ステップ").waitFor();
  await card.getByRole("button", { name: "編集を開く" }).click();
  const sentence = again.getByLabel("ステップ 1 の説明文");
  await sentence.waitFor();
  expect(await sentence.inputValue()).toBe(SENTENCE);
  expect(await cards(again).allTextContents()).toEqual([
    expect.stringContaining(SENTENCE),
    expect.stringContaining(shortcutSentence),
    expect.stringContaining(TYPED),
    expect.stringContaining(`分岐: ${BRANCH_TITLE}（2通り）`),
  ]);
  // The recorded picture with the box's red edge on it.
  const middle = { x: Math.round(box.x + box.w / 2), y: Math.round(box.y + box.h / 2) };
  await expect.poll(async () => isDesktopAt(middle.x, middle.y)(await colourAt(again, middle.x, middle.y))).toBe(true);
  expect(isRed(await colourAt(again, box.x, middle.y))).toBe(true);
});
