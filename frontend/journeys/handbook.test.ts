// A handbook: a new user imports two picture folders as guides, binds them into a handbook in the
// order of their choice, exports it as HTML, Markdown and PDF (each opened by the program that reads
// it), then renames and deletes the handbook, which leaves its guides in the library.
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import type { GuideListItem, HandbookDocument, HandbookListItem } from "../src/types";
import { runTool } from "../tests/tools";
import { importPictureFolder, LIBRARY_HEADING, pictureFolder, startAsNewUser } from "./userSteps";

const fixture = useWebTestHost();

const ATTENDANCE = { folder: "attendance", title: "勤怠入力の手順", pictures: ["01_login", "02_timesheet"] };
const EXPENSES = { folder: "expenses", title: "経費精算の手順", pictures: ["01_receipt", "02_approval"] };
const HANDBOOK_TITLE = "新人向け総合マニュアル";
const RENAMED = "新人向け総合マニュアル 第2版";

/** The sentence the image-folder import writes for each picture of a guide. */
const sentences = (guide: { pictures: string[] }) =>
  guide.pictures.map((name, i) => `手順 ${i + 1}: ${name} の画面を確認します。`);
/** The handbook's chapters in the order the user chose: expenses first. */
const CHAPTERS = ["第1章: 経費精算の手順", "第2章: 勤怠入力の手順"];
/** What a reader meets, in order: each chapter's heading, then its steps. */
const READING_ORDER = [CHAPTERS[0], ...sentences(EXPENSES), CHAPTERS[1], ...sentences(ATTENDANCE)];

/** Fails unless every part occurs in `text`, each after the one before. */
function expectInOrder(text: string, parts: string[]) {
  const positions = parts.map((part) => text.indexOf(part));
  expect(parts.filter((_, i) => positions[i] < 0)).toEqual([]);
  expect(positions).toEqual([...positions].sort((a, b) => a - b));
}

const managerOf = (page: Page) => page.getByRole("dialog", { name: "ハンドブック管理" });
const guideBox = (manager: Locator, guide: { title: string }) => manager.getByLabel(`${guide.title}（2ステップ）`);

async function openManager(page: Page) {
  await page.getByRole("button", { name: "ハンドブック", exact: true }).click();
  await managerOf(page).waitFor();
}

/** Exports the open handbook in the format labelled `label` and returns the path of the written file:
 *  the handbook's id with `extension`, in the default export folder below the user's home. */
async function exportHandbook(manager: Locator, label: string, extension: string): Promise<string> {
  await manager.getByLabel("出力形式").selectOption({ label });
  await manager.getByRole("button", { name: "1冊にまとめて出力" }).click();
  const outcome = manager
    .getByRole("status")
    .getByText(new RegExp(`^目次付きハンドブックを出力しました: .*\\.${extension}$`));
  await outcome.waitFor();
  const path = (await outcome.textContent())!.replace(/^目次付きハンドブックを出力しました: /, "");
  expect(path).toMatch(new RegExp(`^${fixture.profile.home}/.*/hb-[0-9a-z]+\\.${extension}$`));
  return path;
}

/** Runs `read` on a page of the test's browser outside the application, then fails on any uncaught
 *  error the page reported. */
async function withReaderPage(read: (page: Page) => Promise<void>) {
  const page = await fixture.browser.newPage();
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  try {
    await read(page);
  } finally {
    await page.close();
  }
  expect(errors).toEqual([]);
}

/** Imports both guides (noting each one's picture folder in `folders`), binds them into a new handbook,
 *  expenses first, and returns its id. */
async function bindHandbook(page: Page, manager: Locator, folders: Map<string, string>): Promise<string> {
  for (const guide of [ATTENDANCE, EXPENSES]) {
    const folder = await pictureFolder(fixture.profile.root, guide.folder, guide.pictures);
    folders.set(guide.title, folder);
    await importPictureFolder(page, folder, guide.title);
  }

  await openManager(page);
  await manager.getByRole("button", { name: "新規ハンドブック作成" }).click();
  await manager.getByLabel("ハンドブック名").fill(HANDBOOK_TITLE);
  await guideBox(manager, ATTENDANCE).check();
  await guideBox(manager, EXPENSES).check();
  // The chapters follow the order of ticking, so moving the expenses guide to the front means
  // taking the attendance guide out and ticking it again.
  await guideBox(manager, ATTENDANCE).uncheck();
  await guideBox(manager, ATTENDANCE).check();
  await manager.getByRole("button", { name: "保存", exact: true }).click();
  await manager
    .getByRole("status")
    .getByText(/^ハンドブックを保存しました。/)
    .waitFor();
  await manager.getByRole("listitem").filter({ hasText: "2 件の手順書" }).waitFor();

  const guides = await fixture.host.call<GuideListItem[]>("list_guides");
  const idOf = (title: string) => guides.find((g) => g.title === title)!.guideId;
  const [stored] = await fixture.host.call<HandbookListItem[]>("list_handbooks");
  const handbook = await fixture.host.call<HandbookDocument>("get_handbook", { handbookId: stored.handbookId });
  expect([handbook.title, handbook.guideIds]).toEqual([HANDBOOK_TITLE, [idOf(EXPENSES.title), idOf(ATTENDANCE.title)]]);
  return stored.handbookId;
}

/** HTML: the browser shows both guides' steps and pictures in chapter order. */
async function exportAndReadHtml(manager: Locator) {
  const path = await exportHandbook(manager, "HTML（目次付き）", "html");
  await withReaderPage(async (reader) => {
    await reader.goto(`file://${path}`);
    expect(await reader.title()).toBe(HANDBOOK_TITLE);
    expect(await reader.locator("nav li").allTextContents()).toEqual(CHAPTERS);
    expectInOrder(await reader.locator("main").innerText(), READING_ORDER);
    // Every step's picture is in the page and decodes.
    const pictures = reader.locator("main img");
    expect(await pictures.count()).toBe(4);
    const decoded = await pictures.evaluateAll((images) =>
      images.map((img) => (img as HTMLImageElement).naturalWidth > 0),
    );
    expect(decoded).toEqual([true, true, true, true]);
    await reader.getByRole("link", { name: CHAPTERS[1] }).click();
    expect(reader.url()).toMatch(/#chapter-2$/);
  });
}

/** Markdown: a Markdown reader renders the outline with the steps in chapter order. */
async function exportAndReadMarkdown(manager: Locator) {
  const path = await exportHandbook(manager, "Markdown (.md)", "md");
  // Python's Markdown package turns the file into HTML, which the browser then shows.
  const html = await runTool("/usr/bin/python3", ["-m", "markdown", "-e", "utf-8", path]);
  await withReaderPage(async (reader) => {
    await reader.setContent(`<!doctype html><meta charset="utf-8"><body>${html}</body>`);
    expect(await reader.locator("h1").allTextContents()).toEqual([HANDBOOK_TITLE]);
    expect(await reader.locator("h2").allTextContents()).toEqual(["目次", ...CHAPTERS]);
    expect(await reader.locator("ol").first().locator("li").allTextContents()).toEqual([
      EXPENSES.title,
      ATTENDANCE.title,
    ]);
    const body = await reader.locator("body").innerText();
    // Steps are numbered "chapter.step".
    const numbered = (chapter: number, guide: { pictures: string[] }) =>
      sentences(guide).map((text, i) => `${chapter}.${i + 1}. ${text}`);
    expectInOrder(body, [CHAPTERS[0], ...numbered(1, EXPENSES), CHAPTERS[1], ...numbered(2, ATTENDANCE)]);
  });
}

/** The mean colour of a picture file, as ImageMagick reads it. */
async function meanColour(file: string): Promise<number[]> {
  const format = "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]";
  return (await runTool("convert", [file, "-scale", "1x1!", "-format", format, "info:"])).split(" ").map(Number);
}

/** PDF: the PDF tools find a sound file whose step pictures follow the chapter order. Its texts are
 *  drawn as pictures, so the order is read from the step pictures' colours: each picture of the
 *  import has a colour of its own. */
async function exportAndReadPdf(manager: Locator, folders: Map<string, string>) {
  const path = await exportHandbook(manager, "PDF (.pdf)", "pdf");
  expect(await runTool("qpdf", ["--check", path])).toContain("No syntax or stream encoding errors found");
  expect(await runTool("pdfinfo", [path])).toMatch(/^Page size:\s+595 x 842 pts \(A4\)$/m);

  // page num type width height ...: the step pictures keep the size they were imported at.
  const rows = (await runTool("pdfimages", ["-list", path])).split("\n").slice(2);
  const stepImages = rows
    .map((row) => row.trim().split(/\s+/))
    .filter((f) => f[3] === "320" && f[4] === "200")
    .map((f) => f[1]);
  expect(stepImages).toHaveLength(4);
  const prefix = join(fixture.profile.root, "pdf-image");
  await runTool("pdfimages", ["-j", path, prefix]);
  const sources: { name: string; colour: number[] }[] = [];
  for (const guide of [EXPENSES, ATTENDANCE]) {
    for (const name of guide.pictures)
      sources.push({ name, colour: await meanColour(join(folders.get(guide.title)!, `${name}.png`)) });
  }
  const nearest = (colour: number[]) =>
    sources.reduce((best, source) => (distance(source.colour, colour) < distance(best.colour, colour) ? source : best))
      .name;
  const shown: string[] = [];
  for (const num of stepImages) shown.push(nearest(await meanColour(`${prefix}-${num.padStart(3, "0")}.jpg`)));
  expect(shown).toEqual([...EXPENSES.pictures, ...ATTENDANCE.pictures]);
}

const distance = (a: number[], b: number[]) => a.reduce((sum, value, i) => sum + (value - b[i]) ** 2, 0);

/** Reopens the stored handbook, renames it, then deletes it; its guides stay in the library. */
async function renameAndDelete(page: Page, manager: Locator, handbookId: string) {
  await manager.getByRole("button", { name: "閉じる" }).click();
  await manager.waitFor({ state: "detached" });
  await openManager(page);
  await manager.getByRole("listitem").filter({ hasText: HANDBOOK_TITLE }).getByRole("button").first().click();
  const title = manager.getByLabel("ハンドブック名");
  await expect.poll(() => title.inputValue()).toBe(HANDBOOK_TITLE);
  expect([await guideBox(manager, EXPENSES).isChecked(), await guideBox(manager, ATTENDANCE).isChecked()]).toEqual([
    true,
    true,
  ]);
  await title.fill(RENAMED);
  await manager.getByRole("button", { name: "保存", exact: true }).click();
  await manager.getByRole("button", { name: `${RENAMED} を削除` }).waitFor();
  expect((await fixture.host.call<HandbookDocument>("get_handbook", { handbookId })).title).toBe(RENAMED);

  await manager.getByRole("button", { name: `${RENAMED} を削除` }).click();
  const confirm = page.getByRole("dialog", { name: "ハンドブックの削除確認" });
  await confirm.getByText(`「${RENAMED}」を削除します。`).waitFor();
  await confirm.getByRole("button", { name: "削除する" }).click();
  await manager.getByRole("listitem").first().waitFor({ state: "detached" });
  expect(await fixture.host.call("list_handbooks")).toEqual([]);

  await manager.getByRole("button", { name: "閉じる" }).click();
  await page.getByRole("heading", LIBRARY_HEADING).waitFor();
  expect(await page.getByRole("heading", { level: 2 }).allTextContents()).toEqual(
    expect.arrayContaining([ATTENDANCE.title, EXPENSES.title]),
  );
}

it("binds two guides into a handbook, exports it for its readers, renames and deletes it", async () => {
  const { page } = await startAsNewUser(fixture);
  const manager = managerOf(page);
  const folders = new Map<string, string>();
  const handbookId = await bindHandbook(page, manager, folders);
  await exportAndReadHtml(manager);
  await exportAndReadMarkdown(manager);
  await exportAndReadPdf(manager, folders);
  await renameAndDelete(page, manager, handbookId);
});
