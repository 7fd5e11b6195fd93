// The step pictures in the guide editor, in Chromium against the real back end: each step shows its
// own picture, or a plain placeholder while it loads or when it is missing, never another step's;
// and after a retake, undo and restoring the revision saved before it show the earlier picture, undo
// also after more saves than the vault keeps revisions.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { cards, colourAt } from "../journeys/editorView";
import { PICTURE_PLACEHOLDER_FILL } from "../src/annotation/AnnotationCanvas";
import type { CaptureImageResult, CaptureItem, GuideDocument, StepItem } from "../src/types";
import { capture, LANG, step } from "../tests/unit/guideFixture";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();

/** The stand-in screen's red while each step's picture was taken, and while one is retaken. */
const FIRST_RED = 0x80;
const SECOND_RED = 0x40;
const RETAKE_RED = 0x20;
const PLACEHOLDER = [1, 3, 5].map((at) => parseInt(PICTURE_PLACEHOLDER_FILL.slice(at, at + 2), 16));

let guideId: string;
let first: CaptureItem;
let second: CaptureItem;

/** A capture of the stand-in screen painted in `red`, as the vault stores it. */
async function shot(red: number): Promise<CaptureItem> {
  await fixture.host.control("screen", { red });
  const taken = await fixture.host.call<CaptureImageResult>("capture_single_screenshot", {
    scope: { kind: "full_screen", displayId: "display-1" },
  });
  return {
    ...capture(taken.captureId),
    imageFile: `images/${taken.captureId}.png`,
    width: taken.width,
    height: taken.height,
  };
}

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
  const created = await fixture.host.call<GuideDocument>("create_guide", {
    title: "画像の手順",
    mode: "how_to",
    language: LANG,
  });
  guideId = created.guideId;
  second = await shot(SECOND_RED);
  first = await shot(FIRST_RED);
  const items = [
    step("step-1", { captures: [first] }),
    step("step-2", { captures: [second] }),
    step("step-3", { captures: [{ ...capture("missing"), width: 800, height: 600 }] }),
  ];
  await fixture.host.call("save_guide", { guide: { ...created, items } });
});

const storedFirstStep = async () =>
  (await fixture.host.call<GuideDocument>("get_guide", { guideId })).items[0] as StepItem;

/** The colour the canvas shows inside the shown picture. */
const shown = (page: Page) => colourAt(page, 50, 70);
const shownRed = async (page: Page) => (await shown(page))[0];

async function openEditor(page: Page): Promise<void> {
  await page.getByRole("button", { name: "編集を開く" }).click();
  await expect.poll(() => shownRed(page)).toBe(FIRST_RED);
}

/** Opens the editor in a new page and retakes the first step's picture there. */
async function openAndRetake(): Promise<Page> {
  const page = await fixture.openApp();
  await openEditor(page);
  await fixture.host.control("screen", { red: RETAKE_RED });
  await page.getByRole("button", { name: "この1枚を撮り直す" }).click();
  await expect.poll(() => shownRed(page)).toBe(RETAKE_RED);
  return page;
}

describe("the step pictures in the editor", () => {
  it("shows each step its own picture, and a plain placeholder while one loads or when it is missing", async () => {
    const page = await fixture.openApp();
    // The second step's picture is answered only once the test lets it through.
    let letThrough: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (letThrough = resolve));
    await page.route("**/__ipc/get_capture_image_data_url", async (route) => {
      if (route.request().postData()?.includes(second.imageFile)) await held;
      await route.continue();
    });
    await openEditor(page);

    await cards(page).nth(1).click();
    await expect.poll(() => shown(page)).toEqual(PLACEHOLDER);
    letThrough();
    await expect.poll(() => shownRed(page)).toBe(SECOND_RED);
    await cards(page).nth(2).click();
    await expect.poll(() => shown(page)).toEqual(PLACEHOLDER);
    await cards(page).nth(0).click();
    await expect.poll(() => shownRed(page)).toBe(FIRST_RED);
  });

  it("shows the earlier picture after a retake on undo and on restoring the revision before it", async () => {
    const page = await openAndRetake();
    await page.getByRole("button", { name: "戻す", exact: true }).click();
    await expect.poll(() => shownRed(page)).toBe(FIRST_RED);
    await page.getByRole("button", { name: "やり直す", exact: true }).click();
    await expect.poll(() => shownRed(page)).toBe(RETAKE_RED);

    await page.getByRole("button", { name: "履歴復元" }).click();
    const revisions = page.getByRole("dialog", { name: "編集履歴の復元" });
    await revisions.getByRole("button", { name: "この版に戻す" }).first().click();
    await revisions.waitFor({ state: "detached" });
    await expect.poll(() => shownRed(page)).toBe(FIRST_RED);
  });

  it("shows the earlier picture on undo after 25 saves since the retake, and keeps it once saved again", async () => {
    const page = await openAndRetake();
    // Each key is an edit that the editor saves: 25 saves, more than the vault keeps revisions.
    const sentence = page.getByLabel("ステップ 1 の説明文");
    const before = await sentence.inputValue();
    await sentence.focus();
    await page.keyboard.press("End");
    for (let key = 1; key <= 25; key++) {
      await page.keyboard.type("x");
      await expect.poll(async () => (await storedFirstStep()).text[LANG].instruction).toBe(before + "x".repeat(key));
    }
    const undo = page.getByRole("button", { name: "戻す", exact: true });
    for (let step = 0; step <= 25; step++) await undo.click();
    await expect.poll(() => shownRed(page)).toBe(FIRST_RED);

    // An edit saves the document from before the retake again; a new page loads it from the vault.
    await sentence.focus();
    await page.keyboard.type("y");
    await expect.poll(async () => (await storedFirstStep()).captures[0].imageFile).toBe(first.imageFile);
    await openEditor(await fixture.openApp());
  });
});
