// A recorded guide goes through the privacy check and out in every format the export dialog offers;
// each output is opened by the program that really reads it, and the shared package comes back
// through the library's import as the same guide.
import { cpSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import { LMS_PAGE, leaveCourse, lmsCalls, lmsErrors } from "../tests/scormRuntime";
import { defaultExportFileName, exportFormats, exportTabs } from "../src/exportFormats";
import type { CaptureItem, GuideDocument, GuideListItem, GuideMode, StepItem } from "../src/types";
import {
  convertWithOffice,
  filesIn,
  identify,
  openServed,
  pictureRow,
  readDocx,
  readPdf,
  readXlsx,
  schemaDir,
  schemaProblems,
  zipEntries,
  zipEntry,
  zipEntryText,
  type OpenedPage,
} from "./outputReaders";
import { exportAs, importThroughDialog, passPrivacyCheck, recordGuide, startAsNewUser } from "./userSteps";

const fixture = useWebTestHost();

const LANG = "ja-JP";
const TITLE = "経費精算の手順";
const EMAIL = "keiri.tanaka@example.com";
const FIRST_SENTENCE = `経費精算フォームを開き、${EMAIL} 宛てに送ります。`;
const SECOND_SENTENCE = "Test Editor の (500, 300) の位置をクリックします。";
const PASSWORD = "共有 pass-7";
const REPORT_TITLE = "経費精算で保存できない";
const TICKET = "INC-20261214";
const PROBLEM = "保存を押すとエラーが出る";
const PICTURE = "800x600";
/** Where text recognition reads the address in each recorded picture. */
const ADDRESS = { x: 40, y: 30, width: 320, height: 24 };

// The guide as stored once the privacy check masked the address, and each format's output, copied
// aside as soon as it was written (the page and the demo, and the two course packages, share a name).
let guide: GuideDocument;
const outputs: Record<string, string> = {};
let copied: ClipboardContent;
const outputFolder = () => join(fixture.profile.root, "outputs");

/** What the copy for Word and Excel placed on the clipboard, as the host's clipboard holds it. */
interface ClipboardContent {
  /** The HTML clipboard document: a header of byte offsets, then the page around the fragment. */
  htmlFormat: string;
  htmlFragment: string;
  plainText: string;
}

// What the dialog offers a how-to guide: every format but the helpdesk package of a problem report,
// which the last test exports from a report of its own.
const GUIDE_FORMATS = exportFormats.filter((format) => format.id !== "problem_report_zip");

const stored = (guideId: string) => fixture.host.call<GuideDocument>("get_guide", { guideId });
const steps = (document: GuideDocument) => document.items as StepItem[];
const sentence = (step: StepItem) => step.text[LANG].instruction;

/** A recorded click at a point of the display. */
const clickAt = (x: number, y: number) => () => fixture.host.control("click", { x, y });

/** In the editor the recording opened: names the guide and waits until it is stored; gives its id. */
async function nameRecordedGuide(page: Page, mode: GuideMode, title: string): Promise<string> {
  await page.getByLabel("手順書タイトル").fill(title);
  const listed = await fixture.host.call<GuideListItem[]>("list_guides");
  const { guideId } = listed.find((summary) => summary.mode === mode)!;
  await expect.poll(async () => (await stored(guideId)).metadata.title[LANG]).toBe(title);
  return guideId;
}

/** Masks every finding the check lists, all at once, and waits until none is left pending. */
async function maskEverything(privacy: Locator): Promise<void> {
  await privacy.getByRole("button", { name: /件を一括ぼかし$/ }).click();
  await privacy.getByText(/^未処理の項目が/).waitFor({ state: "detached" });
  expect(await privacy.getByText("ぼかし済み").count()).toBe(2);
}

/** Keeps a copy of the output of `format`: the file, with the picture folder beside it for Markdown,
 *  or the whole folder of the JSON export. */
function keep(format: string, path: string): void {
  const folder = join(outputFolder(), format);
  mkdirSync(folder, { recursive: true });
  const written =
    format === "json" ? [dirname(path)] : format === "markdown" ? [path, join(dirname(path), "images")] : [path];
  for (const file of written) cpSync(file, join(folder, basename(file)), { recursive: true });
  outputs[format] = join(folder, format === "json" ? join(basename(dirname(path)), "guide.json") : basename(path));
}

describe("export to every format and back", () => {
  it("a recorded guide passes the privacy check and leaves in every format the dialog offers", async () => {
    const { page } = await startAsNewUser(fixture);
    await recordGuide(page, [clickAt(300, 200), clickAt(500, 300)]);
    const guideId = await nameRecordedGuide(page, "how_to", TITLE);
    await page.getByLabel("ステップ 1 の説明文").fill(FIRST_SENTENCE);
    await expect.poll(async () => sentence(steps(await stored(guideId))[0])).toBe(FIRST_SENTENCE);

    // Text recognition reads the address in both pictures; the user masks both before exporting.
    await fixture.host.control("ocr", { lines: [{ text: EMAIL, words: [{ text: EMAIL, ...ADDRESS }] }] });
    const exporting = await passPrivacyCheck(page, maskEverything);
    guide = await stored(guideId);
    expect(steps(guide).map(sentence)).toEqual([FIRST_SENTENCE, SECOND_SENTENCE]);
    expect(steps(guide).map((step) => step.captures[0].annotations.map((a) => a.kind))).toEqual([
      ["redact"],
      ["redact"],
    ]);

    for (const format of GUIDE_FORMATS) {
      const tab = exportTabs.find((t) => t.id === format.tab)!.label;
      if (format.id === "zvale") {
        await exporting.getByRole("tab", { name: tab }).click();
        await exporting.getByRole("button", { name: format.label }).click();
        await exporting.getByLabel("保護パスワード（任意）").fill(PASSWORD);
      }
      const path = await exportAs(exporting, tab, format.label);
      const named = join(
        fixture.profile.home,
        "Documents",
        "Zentrovale_Exports",
        defaultExportFileName(guideId, format.id),
      );
      expect(path).toBe(format.id === "json" ? join(named, "guide.json") : named);
      keep(format.id, path);
    }

    await exporting.getByRole("button", { name: "Word / Excel 用にコピー" }).click();
    await exporting.getByRole("button", { name: "コピーしました" }).waitFor();
    copied = (await fixture.host.control<ClipboardContent | null>("clipboard"))!;
  });

  // Each format's reader and what it must find: both sentences, one picture per step, and the
  // structure its program expects.
  const officePdfs = lazily(() =>
    convertWithOffice(
      ["docx", "xlsx", "pptx"].map((format) => outputs[format]),
      outputFolder(),
    ),
  );
  const officePdf = async (format: string) => readPdf((await officePdfs())[basename(outputs[format])]);
  const readers: Record<string, (output: string) => Promise<void>> = {
    async pdf(output) {
      const pdf = await readPdf(output);
      expect(pdf.check).toContain("No syntax or stream encoding errors found");
      // The sentences are drawn as pictures; the only text is the page labels.
      expect(pdf.lines).toEqual(Array.from({ length: pdf.pages }, (_, i) => `${i + 1} / ${pdf.pages}`));
      // Each step's picture fills the page's width, so no two share a page.
      const stepPictures = pdf.pictures.filter((picture) => picture.size === PICTURE);
      expect(stepPictures).toHaveLength(2);
      expect(new Set(stepPictures.map((picture) => picture.page)).size).toBe(2);
    },
    async docx(output) {
      const document = await readDocx(output);
      expect(document.texts.join("\n")).toContain(FIRST_SENTENCE);
      expect(document.texts.join("\n")).toContain(SECOND_SENTENCE);
      expect(document.pictures).toBe(2);
      const converted = await officePdf("docx");
      expect(converted.lines.join("")).toContain(SECOND_SENTENCE);
      expect(converted.pictures).toHaveLength(2);
    },
    async xlsx(output) {
      const workbook = await readXlsx(output);
      expect(workbook.texts).toEqual(
        expect.arrayContaining([expect.stringContaining(FIRST_SENTENCE), expect.stringContaining(SECOND_SENTENCE)]),
      );
      expect(workbook.pictures).toBe(2);
      expect((await officePdf("xlsx")).pictures.length).toBeGreaterThanOrEqual(2);
    },
    async pptx() {
      // The title slide, then one slide a step with its picture.
      const slides = await officePdf("pptx");
      expect(slides.pages).toBe(3);
      expect(slides.lines.join("")).toContain(TITLE);
      expect(slides.lines.join("")).toContain(SECOND_SENTENCE);
      expect(slides.pictures.map((picture) => picture.page)).toEqual([2, 3]);
    },
    async html(output) {
      const opened = await open({ "/guide.html": output }, "/guide.html");
      expect(await opened.page.title()).toBe(TITLE);
      const shown = await shownPage(opened);
      expect(shown.text).toContain(FIRST_SENTENCE);
      expect(shown.text).toContain(SECOND_SENTENCE);
      expect(shown.pictures).toEqual([PICTURE, PICTURE]);
      await close(opened);
    },
    async html_demo(output) {
      const opened = await open({ "/demo.html": output }, "/demo.html");
      expect(await stepLabel(opened)).toBe(`ステップ 1 / 2: ${FIRST_SENTENCE}`);
      await clickHotspot(opened);
      expect(await stepLabel(opened)).toBe(`ステップ 2 / 2: ${SECOND_SENTENCE}`);
      await clickHotspot(opened);
      expect(await stepLabel(opened)).toMatch(/^完了しました！/);
      await close(opened);
    },
    async markdown(output) {
      const text = readFileSync(output, "utf8");
      expect(text).toContain(`# ${TITLE}\n`);
      expect(text).toContain(`**ステップ 1**: ${FIRST_SENTENCE}`);
      expect(text).toContain(`**ステップ 2**: ${SECOND_SENTENCE}`);
      const links = [...text.matchAll(/!\[[^\]]*\]\(([^)]+)\)/g)].map((link) => link[1]);
      expect(links).toHaveLength(2);
      for (const link of links) expect(await identify(join(dirname(output), link))).toEqual([`PNG ${PICTURE} 0`]);
    },
    async gif(output) {
      // One frame a step, each shown for the dialog's 1.8 s (in hundredths).
      expect(await identify(output)).toEqual([`GIF ${PICTURE} 180`, `GIF ${PICTURE} 180`]);
    },
    async png(output) {
      expect(filesIn(output)).toEqual(["step_001_1.png", "step_002_1.png"]);
      for (const file of filesIn(output)) {
        const picture = join(output, file);
        expect(await identify(picture)).toEqual([`PNG ${PICTURE} 0`]);
        // The test screen's pixels tell where they were taken (blue = x mod 256, green = y mod 256):
        // away from the address the picture is as taken; across it, a mosaic of few colours.
        expect(await pictureRow(picture, 120, 40, 360)).toEqual(
          Array.from({ length: 320 }, (_, i) => [0x80, 120, (40 + i) % 256]),
        );
        const acrossAddress = await pictureRow(
          picture,
          ADDRESS.y + ADDRESS.height / 2,
          ADDRESS.x,
          ADDRESS.x + ADDRESS.width,
        );
        expect(new Set(acrossAddress.map(String)).size).toBeLessThan(ADDRESS.width / 4);
      }
    },
    async jpeg(output) {
      expect(filesIn(output)).toEqual(["step_001_1.jpg", "step_002_1.jpg"]);
      for (const file of filesIn(output)) expect(await identify(join(output, file))).toEqual([`JPEG ${PICTURE} 0`]);
    },
    async zvale(output) {
      const entries = await zipEntries(output, PASSWORD);
      expect(entries.map((entry) => entry.path)).toEqual([
        "guide.json",
        "index.html",
        ...steps(guide).map((step) => step.captures[0].imageFile),
      ]);
      expect(entries.every((entry) => entry.method.startsWith("AES-256"))).toBe(true);
      expect(JSON.parse(await zipEntryText(output, "guide.json", PASSWORD))).toEqual(guide);
    },
    scorm_1_2: (output) =>
      checkCourse(output, "scorm12edition/zz_driver_scorm12.xsd", [
        "API LMSInitialize ",
        "API LMSSetValue cmi.core.score.raw 100",
        "API LMSSetValue cmi.core.lesson_status passed",
        "API LMSCommit ",
        "API LMSFinish ",
      ]),
    scorm_2004: (output) =>
      checkCourse(output, "scorm20043rdedition/zz_driver_scorm2004.xsd", [
        "API_1484_11 Initialize ",
        "API_1484_11 SetValue cmi.score.raw 100",
        "API_1484_11 SetValue cmi.score.min 0",
        "API_1484_11 SetValue cmi.score.max 100",
        "API_1484_11 SetValue cmi.score.scaled 1",
        "API_1484_11 SetValue cmi.completion_status completed",
        "API_1484_11 SetValue cmi.success_status passed",
        "API_1484_11 Commit ",
        "API_1484_11 Terminate ",
      ]),
    async xliff(output) {
      expect(await schemaProblems(output, join(schemaDir, "xliff20/xliff_core_2.0.xsd"))).toBe("");
      const text = readFileSync(output, "utf8");
      expect(text).toContain('srcLang="ja-JP" trgLang="en-US"');
      for (const step of steps(guide)) {
        expect(text).toContain(
          `<unit id="step:${step.id}">\n      <segment>\n        <source>${sentence(step)}</source>`,
        );
      }
    },
    async json(output) {
      expect(JSON.parse(readFileSync(output, "utf8"))).toEqual(guide);
      for (const step of steps(guide)) expect(existsSync(join(dirname(output), step.captures[0].imageFile))).toBe(true);
    },
  };

  it.each(GUIDE_FORMATS.map((format) => format.id))("the %s output opens in its reader", async (format) => {
    expect(outputs[format]).toBeDefined();
    await readers[format](outputs[format]);
  });

  it("the shared package comes back through the library's import as the same guide", async () => {
    const page = await fixture.openApp();
    await importThroughDialog(page, ".zvale", outputs.zvale, PASSWORD);
    expect(await page.getByLabel("ステップ 1 の説明文").inputValue()).toBe(FIRST_SENTENCE);

    const listed = await fixture.host.call<GuideListItem[]>("list_guides");
    const imported = await stored(listed.find((summary) => summary.guideId !== guide.guideId)!.guideId);
    expect(imported.metadata.title).toEqual(guide.metadata.title);
    expect(steps(imported).map(sameStep)).toEqual(steps(guide).map(sameStep));
  });

  it("the copy for Word and Excel holds both forms, its offsets frame the fragment, and it shows both steps", async () => {
    expect(copied.plainText).toContain(FIRST_SENTENCE);
    expect(copied.plainText).toContain(SECOND_SENTENCE);
    // A pasting program finds the page and the fragment by the header's byte offsets.
    const bytes = Buffer.from(copied.htmlFormat);
    const offset = (name: string) => Number(new RegExp(`^${name}:(\\d{10})\r$`, "m").exec(copied.htmlFormat)?.[1]);
    expect(offset("EndHTML")).toBe(bytes.length);
    expect(bytes.subarray(offset("StartHTML"), offset("StartHTML") + 6).toString()).toBe("<html>");
    expect(bytes.subarray(offset("StartFragment"), offset("EndFragment")).toString()).toBe(copied.htmlFragment);

    const opened = await open({}, "/copy.html", {
      "/copy.html": copied.htmlFormat.slice(copied.htmlFormat.indexOf("<html>")),
    });
    const shown = await shownPage(opened);
    expect(shown.text).toContain(FIRST_SENTENCE);
    expect(shown.text).toContain(SECOND_SENTENCE);
    expect(shown.pictures).toHaveLength(2);
    expect(shown.pictures.every((size) => /^[1-9]\d*x[1-9]\d*$/.test(size))).toBe(true);
    await close(opened);
  });

  it("a problem report leaves as the helpdesk's package with its ticket, its report and its page", async () => {
    // A picture is read only once, so the report is recorded from a screen that looks different from
    // the guide's, on which recognition now reads nothing.
    await fixture.host.control("screen", { red: 0x40 });
    await fixture.host.control("ocr", { lines: [] });
    const page = await fixture.openApp();
    await recordGuide(page, [clickAt(200, 150)], "problem_report");
    const guideId = await nameRecordedGuide(page, "problem_report", REPORT_TITLE);
    const exporting = await passPrivacyCheck(page);
    await exporting.getByLabel("問い合わせ番号").fill(TICKET);
    await exporting.getByLabel("困っている内容").fill(PROBLEM);
    const path = await exportAs(exporting, "管理", "IT障害報告パッケージ (.zip)");
    expect(basename(path)).toBe(defaultExportFileName(guideId, "problem_report_zip"));

    const report = await stored(guideId);
    const picture = steps(report)[0].captures[0].imageFile;
    expect((await zipEntries(path)).map((entry) => entry.path)).toEqual([
      "guide.json",
      "index.html",
      "problem_report.json",
      picture,
    ]);
    expect(JSON.parse(await zipEntryText(path, "guide.json"))).toEqual(report);
    expect(JSON.parse(await zipEntryText(path, "problem_report.json"))).toMatchObject({
      ticketNumber: TICKET,
      problemDescription: PROBLEM,
    });
    expect(await identify(await unpacked(path, picture))).toEqual([`PNG ${PICTURE} 0`]);

    const opened = await open({ "/index.html": await unpacked(path, "index.html") }, "/index.html");
    expect(await opened.page.title()).toBe(REPORT_TITLE);
    const shown = await shownPage(opened);
    expect(shown.text).toContain(sentence(steps(report)[0]));
    expect(shown.pictures).toEqual([PICTURE]);
    await close(opened);
  });
});

/** Writes one entry of a ZIP archive beside it, for a reader that takes files. */
async function unpacked(archive: string, entry: string): Promise<string> {
  const file = join(dirname(archive), "unpacked", entry);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, await zipEntry(archive, entry));
  return file;
}

/** What makes two steps the same for the user: the action, the sentences, and the pictures with
 *  their marks. */
function sameStep(step: StepItem) {
  const picture = (capture: CaptureItem) => ({
    sha256: capture.sha256,
    size: `${capture.width}x${capture.height}`,
    annotations: capture.annotations.map(({ kind, geometry }) => ({ kind, geometry })),
  });
  return { action: step.action, text: step.text, captures: step.captures.map(picture) };
}

/** A SCORM package: its manifest valid against the schema, and its page, run in the frame of an
 *  LMS's SCORM run-time, taken through both steps in practice mode without a miss and then left:
 *  the run-time hears `calls`, none of them answered with an error. */
async function checkCourse(output: string, schema: string, calls: string[]): Promise<void> {
  expect((await zipEntries(output)).map((entry) => entry.path)).toEqual(["imsmanifest.xml", "index.html"]);
  const manifest = await unpacked(output, "imsmanifest.xml");
  expect(readFileSync(manifest, "utf8")).toContain(`<title>${TITLE}</title>`);
  expect(await schemaProblems(manifest, join(schemaDir, schema))).toBe("");

  const page = await unpacked(output, "index.html");
  const opened = await open({ "/course/index.html": page }, "/", { "/": LMS_PAGE });
  expect(await stepLabel(opened)).toBe(`ステップ 1 / 2: ${FIRST_SENTENCE}`);
  await clickHotspot(opened);
  await clickHotspot(opened);
  expect(await stepLabel(opened)).toBe("完了しました！（練習ミス回数: 0 回）");
  await leaveCourse(opened.page);
  expect(await lmsCalls(opened.page)).toEqual(calls);
  expect(await lmsErrors(opened.page)).toEqual([]);
  await close(opened);
}

async function open(files: Record<string, string>, path: string, pages?: Record<string, string>): Promise<OpenedPage> {
  const opened = await openServed(fixture.browser, files, path, pages);
  await opened.frame.waitForLoadState();
  return opened;
}

/** Closes a page opened from an output; it must have run without an error. */
async function close(opened: OpenedPage): Promise<void> {
  await opened.page.close();
  expect(opened.errors).toEqual([]);
}

/** The text a page shows and the size of each of its pictures as decoded ("0x0" for one that failed). */
const shownPage = ({ frame }: OpenedPage) =>
  frame.evaluate(() => ({
    text: document.body.innerText,
    pictures: [...document.images].map((image) => `${image.complete ? image.naturalWidth : 0}x${image.naturalHeight}`),
  }));

const stepLabel = ({ frame }: OpenedPage) => frame.locator("#stepLabel").textContent();
async function clickHotspot({ page, frame }: OpenedPage): Promise<void> {
  const box = (await frame.locator("#hotspot").boundingBox())!;
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

/** The value of `make`, made on first use. */
function lazily<T>(make: () => T): () => T {
  let made: { value: T } | undefined;
  return () => (made ??= { value: make() }).value;
}
