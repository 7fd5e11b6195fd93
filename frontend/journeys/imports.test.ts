// A new user brings outside material into the library: a step recorder's archive and a folder of
// pictures through the import dialog, then a screen recording through the video import. Each import
// opens in the editor with its steps' sentences and pictures; the library then lists all three, and
// one opened again from its card shows the same.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import { cards } from "./editorView";
import { plainPictureFolder, sceneClip, SCREEN_SIZE, stepRecorderArchive, type Rgb, type Size } from "./importMaterial";
import { importThroughDialog, LIBRARY_HEADING, startAsNewUser } from "./userSteps";

const fixture = useWebTestHost();

interface ShownStep {
  sentence: string;
  colour: Rgb;
}

/** What the editor's canvas shows: the colour at its middle and its width over its height. */
function shownPicture(page: Page): Promise<{ colour: number[]; aspect: number }> {
  return page
    .locator("canvas")
    .first()
    .evaluate((canvas: HTMLCanvasElement) => {
      const data = canvas.getContext("2d")!.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
      return { colour: [data[0], data[1], data[2]], aspect: canvas.width / canvas.height };
    });
}

/** The colour at the middle of each loaded thumbnail; none for one that has not loaded. */
function thumbnailColours(dialog: Locator): Promise<number[][]> {
  return dialog.locator('img[alt^="scene-"]').evaluateAll((images: HTMLImageElement[]) =>
    images.map((image) => {
      if (image.naturalWidth === 0) return [];
      const canvas = document.createElement("canvas");
      [canvas.width, canvas.height] = [image.naturalWidth, image.naturalHeight];
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      return [...context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data.slice(0, 3)];
    }),
  );
}

// Compression moves a plain colour a little; the colours of one guide lie far further apart.
const isColour = (colour: Rgb) => (seen: number[]) =>
  seen.length === 3 && seen.every((value, i) => Math.abs(value - colour[i]) <= 40);

/** The picture of `colour` and `size`, drawn whole. */
const isPicture =
  (colour: Rgb, [width, height]: Size) =>
  (shown: { colour: number[]; aspect: number }) =>
    isColour(colour)(shown.colour) && Math.abs(shown.aspect / (width / height) - 1) < 0.01;

/** Checks that the editor shows the guide `title` with `steps`: each step's sentence, and its picture
 *  loaded and drawn. Then goes back to the library. */
async function expectEditorShows(page: Page, title: string, pictureSize: Size, steps: ShownStep[]) {
  await expect.poll(() => page.getByLabel("手順書タイトル").inputValue()).toBe(title);
  expect(await cards(page).count()).toBe(steps.length);
  for (const [i, step] of steps.entries()) {
    await cards(page).nth(i).locator("p").first().click();
    expect(await page.getByLabel(`ステップ ${i + 1} の説明文`).inputValue()).toBe(step.sentence);
    // The last step's picture stays until the next one has loaded, so only the step's own colour is a sign.
    await expect.poll(() => shownPicture(page)).toSatisfy(isPicture(step.colour, pictureSize));
  }
  await page.getByRole("button", { name: "戻る", exact: true }).click();
  await page.getByRole("heading", LIBRARY_HEADING).waitFor();
}

/** Title, folder and step count of each guide card in the library. */
function libraryCards(page: Page): Promise<string[][]> {
  return page.locator("main li:has(> h2)").evaluateAll((cards) =>
    cards.map((card) => {
      const [folder, steps] = card.querySelectorAll(":scope > div:first-child > span");
      return [card.querySelector("h2")!.textContent!, folder.textContent!, steps.textContent!];
    }),
  );
}

it("imports a step recording, a picture folder and a screen recording, each shown in the editor, listed and opened again", async () => {
  const material = join(fixture.profile.root, "material");
  const { page } = await startAsNewUser(fixture);

  const recorded: ShownStep[] = [
    { sentence: 'User left click on "経費精算 (button)" in "申請 & 承認"', colour: [200, 40, 40] },
    { sentence: 'User keyboard input in "金額 <必須>" [1 2 0 0 Enter]', colour: [40, 160, 60] },
    { sentence: 'User left click on "送信 (button)"', colour: [40, 80, 200] },
  ];
  const archive = await stepRecorderArchive(
    material,
    "経費精算の記録.zip",
    recorded.map(({ sentence, colour }) => ({ description: sentence, colour })),
  );
  await importThroughDialog(page, "psr.exe (.zip/.mht)", archive);
  await expectEditorShows(page, "経費精算の記録", SCREEN_SIZE, recorded);

  // Pictures are taken in name order whatever their extension's case; other files are passed over.
  // Upright pictures, as a phone takes them, are drawn whole too.
  const upright: Size = [150, 240];
  const folder = await plainPictureFolder(join(material, "勤怠"), upright, {
    "02_入力.JPG": [150, 50, 180],
    "01_ログイン.png": [230, 180, 30],
    "03_完了.jpeg": [30, 170, 170],
  });
  writeFileSync(join(folder, "Thumbs.db"), "not a picture");
  await importThroughDialog(page, "画像フォルダ一括", folder, "勤怠入力の手順");
  await expectEditorShows(page, "勤怠入力の手順", upright, [
    { sentence: "手順 1: 01_ログイン の画面を確認します。", colour: [230, 180, 30] },
    { sentence: "手順 2: 02_入力 の画面を確認します。", colour: [150, 50, 180] },
    { sentence: "手順 3: 03_完了 の画面を確認します。", colour: [30, 170, 170] },
  ]);

  // Four scenes; the user leaves out the second.
  const scenes: Rgb[] = [
    [160, 32, 32],
    [240, 240, 240],
    [32, 64, 192],
    [224, 128, 32],
  ];
  const clip = await sceneClip(join(material, "操作の録画.mp4"), scenes);
  await page.getByRole("button", { name: "動画から作成" }).click();
  const video = page.getByRole("dialog", { name: "動画からの取り込み" });
  const videoPath = video.getByPlaceholder("MP4 ファイルのパスを入力（例: C:\\Videos\\demo.mp4）");
  // A slip in the file name is told in the dialog, which stays open for the corrected path.
  await videoPath.fill(clip.replace("録画", "録書"));
  await video.getByRole("button", { name: "場面転換を自動検出" }).click();
  await video.getByRole("alert").getByText("指定された動画ファイルが見つかりません").waitFor();
  await videoPath.fill(clip);
  await video.getByLabel("作成する手順書のタイトル").fill("精算システムの操作");
  await video.getByRole("button", { name: "場面転換を自動検出" }).click();
  await video.getByText("見つかった場面転換候補（4件）：手順書に入れたい画像にチェックを入れてください。").waitFor();
  await expect
    .poll(() => thumbnailColours(video))
    .toSatisfy((seen: number[][]) => seen.every((colour, i) => isColour(scenes[i])(colour)));
  const candidates = video.locator("label:has(img)");
  const seconds = (await candidates.allTextContents()).map((text) => text.replace(" 秒", ""));
  await candidates.nth(1).getByRole("checkbox").uncheck();
  await video.getByRole("button", { name: "選んだ 3 枚を手順書として取り込む" }).click();
  await video.waitFor({ state: "detached" });
  await expectEditorShows(
    page,
    "精算システムの操作",
    SCREEN_SIZE,
    [0, 2, 3].map((scene, n) => ({ sentence: `場面 ${n + 1}（${seconds[scene]}秒）の操作`, colour: scenes[scene] })),
  );

  expect((await libraryCards(page)).sort()).toEqual([
    ["勤怠入力の手順", "一般手順書", "3 ステップ"],
    ["精算システムの操作", "一般手順書", "3 ステップ"],
    ["経費精算の記録", "障害報告", "3 ステップ"],
  ]);
  // Opened again from its card, the guide is read back from the vault, pictures included.
  const recording = page
    .locator("main li")
    .filter({ has: page.getByRole("heading", { name: "経費精算の記録", level: 2 }) });
  await recording.getByRole("button", { name: "編集を開く" }).click();
  await expectEditorShows(page, "経費精算の記録", SCREEN_SIZE, recorded);
});
