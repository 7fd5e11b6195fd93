// A ticket link starts the application on a new library: the user confirms the link, records a problem
// report under the ticket, masks the e-mail address the privacy check finds on one picture, and sends
// the report out as the help desk's ZIP, with the machine's recent error events, and as PNG pictures.
// The archive is read with 7-Zip and unzip, and the pictures are decoded to show the address's
// rectangle pixelated and everything else as recorded.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Locator } from "playwright-core";
import { expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import type { GuideDocument, Rect, StepItem } from "../src/types";
import { runTool } from "../tests/tools";
import { filesIn, zipEntries, zipEntryText } from "./outputReaders";
import { exportAs, noteRecoveryKey, passPrivacyCheck, recordInScopeDialog } from "./userSteps";

const TICKET = "INC-2026-0815";
const fixture = useWebTestHost([`zentrovale://record?ticket=${TICKET}`]);

const REPORT_TITLE = `障害報告 (${TICKET})`;
const PROBLEM = "経費精算の送信後に画面が固まる";
const EMAIL = "keiri.tanaka@example.com";
const ADDRESS_WORD = { text: EMAIL, x: 40, y: 30, width: 320, height: 24 };
const PICTURE = { width: 800, height: 600 };
const EVENT_LOGS = "直近の Windows エラーログを収集して中身を確認のうえ同梱する（任意）";
/** The one event the event-log tool prints for the Application log; the System log holds none. */
const APPLICATION_EVENT =
  "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System><Provider Name='Application Error'/>" +
  "<EventID>1000</EventID><Level>2</Level><TimeCreated SystemTime='2026-12-14T09:12:03.000Z'/></System></Event>";
const COLLECTED_EVENT = {
  channel: "Application",
  eventId: "1000",
  level: "エラー",
  provider: "Application Error",
  summary: "Application Error (ID: 1000)",
  timeCreated: "2026-12-14T09:12:03.000Z",
};
const PIXEL_BLOCK = 12;
/** Each step's screen is the test desktop in a red of its own, so that no two pictures are alike. */
const redOf = (step: number) => 0x80 + step;

// Virtual key codes of the keys the user presses.
const VK = { enter: 0x0d, control: 0x11, s: 0x53 } as const;
const press = (vk: number, held: number[] = []) => fixture.host.control("key", { vk, held });

/** The pictures a page carries inside itself, in page order, written out as PNG files into `folder`. */
function pagePictures(html: string, folder: string): string[] {
  mkdirSync(folder, { recursive: true });
  return [...html.matchAll(/<img src="data:image\/png;base64,([^"]+)"/g)].map((picture, i) => {
    const file = join(folder, `picture-${i + 1}.png`);
    writeFileSync(file, Buffer.from(picture[1], "base64"));
    return file;
  });
}

/** In the privacy check: the only finding is an address on one step's picture; the user masks it and
 *  the label of that step ("ステップ n") is given back. */
async function maskTheAddress(privacy: Locator): Promise<string> {
  const rows = privacy.locator("tbody tr");
  await expect.poll(() => rows.count()).toBe(1);
  const cells = () => rows.first().locator("td").allTextContents();
  const [step, kind, status] = await cells();
  expect([kind, status]).toEqual(["メールアドレス", "未処理"]);
  await rows.first().getByRole("button", { name: "ぼかす" }).click();
  await rows.first().getByText("ぼかし済み").waitFor();
  return step;
}

interface PictureFacts {
  size: string;
  /** Pixels outside the rectangle that differ from the step's screen. */
  changedOutside: number;
  /** Pixels inside the rectangle that still show the step's screen. */
  keptInside: number;
  /** Blocks of the rectangle, counted from its top-left corner, that hold more than one colour. */
  mixedBlocks: number;
}

// Decodes the picture with PIL and compares it with the test desktop in the step's red (green y,
// blue x, mod 256), inside and outside the rectangle.
const PICTURE_READER = `
import json, sys
from PIL import Image
picture = Image.open(sys.argv[1]).convert("RGB")
red, x, y, w, h, block = (int(round(float(v))) for v in sys.argv[2:8])
m = picture.load()
screen = lambda i, j: (red, j % 256, i % 256)
inside = lambda i, j: x <= i < x + w and y <= j < y + h
changed_outside = sum(1 for j in range(picture.height) for i in range(picture.width) if not inside(i, j) and m[i, j] != screen(i, j))
kept_inside = sum(1 for j in range(y, y + h) for i in range(x, x + w) if m[i, j] == screen(i, j))
mixed = 0
for by in range(y, y + h, block):
    for bx in range(x, x + w, block):
        colours = {m[i, j] for j in range(by, min(by + block, y + h)) for i in range(bx, min(bx + block, x + w))}
        mixed += len(colours) > 1
print(json.dumps({"size": f"{picture.width}x{picture.height}", "changedOutside": changed_outside, "keptInside": kept_inside, "mixedBlocks": mixed}))
`;

async function comparePicture(picture: string, step: number, rect: Rect): Promise<PictureFacts> {
  const args = [picture, ...[redOf(step), rect.x, rect.y, rect.w, rect.h, PIXEL_BLOCK].map(String)];
  return JSON.parse(await runTool("/usr/bin/python3", ["-c", PICTURE_READER, ...args])) as PictureFacts;
}

/** The masked picture shows the rectangle in blocks of one colour each, none of them as recorded, and
 *  every other pixel as the step's screen showed it. */
async function expectMaskedOnlyIn(masked: string, step: number, rect: Rect): Promise<void> {
  const facts = await comparePicture(masked, step, rect);
  expect(facts.size).toBe(`${PICTURE.width}x${PICTURE.height}`);
  expect(facts.changedOutside).toBe(0);
  expect(facts.mixedBlocks).toBe(0);
  // A block's average may match a pixel or two near its middle; the rest is new.
  expect(facts.keptInside).toBeLessThan(rect.w * rect.h * 0.05);
}

it("a ticket link leads to a problem report whose address is masked in the help-desk ZIP and the pictures", async () => {
  const page = await fixture.openApp();
  const confirmation = page.getByRole("dialog", { name: "外部リンクからの記録開始確認" });
  await confirmation.getByText(`チケット番号: ${TICKET}`).waitFor();
  await confirmation.getByRole("button", { name: "範囲を選んで開始する" }).click();
  await confirmation.waitFor({ state: "detached" });

  const actions = [
    () => fixture.host.control("click", { x: 300, y: 200 }),
    () => press(VK.enter),
    () => press(VK.s, [VK.control]),
    () => fixture.host.control("click", { x: 500, y: 300 }),
  ];
  await recordInScopeDialog(
    page,
    actions.map((act, i) => async () => {
      await fixture.host.control("screen", { red: redOf(i + 1) });
      return act();
    }),
    "problem_report",
  );
  // The recovery key of the new library waited under the link's dialogs; the report is open behind it.
  expect(await noteRecoveryKey(page)).toMatch(/^(\w{4}-){5}\w{4}$/);
  expect(await page.getByLabel("手順書タイトル").inputValue()).toBe(REPORT_TITLE);

  // Text recognition reads the address on the first picture it is given, and nothing on the others.
  await fixture.host.control("ocr", { lines: [{ text: EMAIL, words: [ADDRESS_WORD] }], pictures: 1 });
  let maskedStep = "";
  const exporting = await passPrivacyCheck(page, async (privacy) => {
    maskedStep = await maskTheAddress(privacy);
  });
  const masked = Number(/^ステップ (\d+)$/.exec(maskedStep)![1]);
  const unmasked = masked === 1 ? 2 : 1;

  // The report's own format is the one the dialog offers first; the user adds the ticket and the problem.
  await exporting.getByLabel("問い合わせ番号").fill(TICKET);
  await exporting.getByLabel("困っている内容").fill(PROBLEM);
  // The user reads the collected events before they go into the package.
  await fixture.host.control("eventLogs", { logs: { Application: APPLICATION_EVENT, System: "" } });
  await exporting.getByLabel(EVENT_LOGS).check();
  await exporting
    .getByRole("list", { name: EVENT_LOGS })
    .getByText("[Application/エラー] Application Error (ID: 1000) (2026-12-14T09:12:03.000Z)", { exact: true })
    .waitFor();
  const archive = await exportAs(exporting, "管理", "IT障害報告パッケージ (.zip)");
  const pictures = await exportAs(exporting, "画像", "PNG 画像一式");

  // The archive: the guide, its page, the report, and the pictures as the exports draw them.
  const guide = JSON.parse(await zipEntryText(archive, "guide.json")) as GuideDocument;
  const steps = guide.items as StepItem[];
  const imageFiles = steps.map((step) => step.captures[0].imageFile);
  expect(steps.map((step) => step.action.type)).toEqual(["left_click", "key", "shortcut", "left_click"]);
  expect((await zipEntries(archive)).map((entry) => entry.path)).toEqual([
    "guide.json",
    "index.html",
    "problem_report.json",
    "event_logs.json",
    ...imageFiles,
  ]);
  expect(guide.mode).toBe("problem_report");
  expect(guide.metadata.ticketNumber).toBe(TICKET);
  const report = JSON.parse(await zipEntryText(archive, "problem_report.json"));
  expect(report).toEqual({ problemDescription: PROBLEM, systemContext: guide.systemContext, ticketNumber: TICKET });
  expect(JSON.parse(await zipEntryText(archive, "event_logs.json"))).toEqual([COLLECTED_EVENT]);
  const helpDeskPage = await zipEntryText(archive, "index.html");
  expect(helpDeskPage).toContain(`<title>${REPORT_TITLE}</title>`);

  // Only the picture the address was read on holds a finding, masked in the word's place and a
  // pixel past it on every side.
  const findings = steps.map((step) => step.captures[0].privacyFindings);
  expect(findings.map((list) => list.length)).toEqual(steps.map((_, i) => (i + 1 === masked ? 1 : 0)));
  const [finding] = findings[masked - 1];
  expect(finding).toMatchObject({ kind: "email", status: "masked" });
  const rect = finding.rect;
  expect(rect).toEqual({
    x: ADDRESS_WORD.x - 1,
    y: ADDRESS_WORD.y - 1,
    w: ADDRESS_WORD.width + 2,
    h: ADDRESS_WORD.height + 2,
  });

  const unpacked = join(fixture.profile.root, "report");
  await runTool("unzip", ["-q", "-d", unpacked, archive]);
  const inArchive = (step: number) => join(unpacked, imageFiles[step - 1]);
  await expectMaskedOnlyIn(inArchive(masked), masked, rect);
  // The help desk's page carries the pictures drawn the same way.
  const onPage = pagePictures(helpDeskPage, join(unpacked, "page"));
  expect(onPage).toHaveLength(steps.length);
  await expectMaskedOnlyIn(onPage[masked - 1], masked, rect);
  expect(filesIn(pictures)).toEqual(steps.map((_, i) => `step_00${i + 1}_1.png`));
  const inFolder = (step: number) => join(pictures, `step_00${step}_1.png`);
  await expectMaskedOnlyIn(inFolder(masked), masked, rect);
  // An unmasked step's picture shows its screen as it was.
  for (const picture of [inArchive(unmasked), onPage[unmasked - 1], inFolder(unmasked)]) {
    expect(await comparePicture(picture, unmasked, rect)).toMatchObject({
      changedOutside: 0,
      keptInside: rect.w * rect.h,
    });
  }
});
