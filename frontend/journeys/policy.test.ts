// The administrator blocks export formats: a user on that machine sees them greyed out with the
// reason in the export dialog and in the handbook manager, the back end refuses them when asked
// directly, and every other format still leaves.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { expect, it } from "vitest";
import { renderedContrast } from "../e2e/contrast";
import { useWebTestHost } from "../e2e/harness";
import type { GuideListItem, HandbookListItem } from "../src/types";
import { runTool } from "../tests/tools";
import {
  exportAs,
  importPictureFolder,
  LIBRARY_HEADING,
  passPrivacyCheck,
  pictureFolder,
  startAsNewUser,
} from "./userSteps";

const fixture = useWebTestHost();

const GUIDE = { title: "プリンタ設定の手順", pictures: ["01_devices", "02_printer"] };
const SENTENCE = "手順 2: 02_printer の画面を確認します。";
// As an administrator types it: a comma-separated list, with blanks.
const BLOCKED = "xlsx, html";
const REFUSAL = "管理者ポリシーによりこの出力形式は禁止されています";

const exportFolder = () => join(fixture.profile.home, "Documents", "Zentrovale_Exports");
const writtenExports = () => (existsSync(exportFolder()) ? readdirSync(exportFolder()).sort() : []);

/** Text that must be read on screen, such as why a format is blocked, keeps at least this contrast. */
const READABLE = 4.5;

/** The guide's export dialog: Excel, the format a guide starts with, and HTML are dimmed and say
 *  why, in ink that can be read; saving the preselected Excel shows the refusal; Markdown, on the
 *  same tab as HTML, leaves with its pictures. */
async function exportGuideUnderPolicy(page: Page) {
  await page.getByRole("button", { name: "編集を開く" }).click();
  const exporting = await passPrivacyCheck(page);
  const excel = exporting.getByRole("button", { name: "Excel (.xlsx)" });
  expect([await excel.isDisabled(), await excel.getAttribute("aria-pressed"), await excel.textContent()]).toEqual([
    true,
    "true",
    "Excel (.xlsx)管理者設定により禁止",
  ]);
  // Its name is fainter than an open format's, while the reason stays readable.
  const word = exporting.getByRole("button", { name: "Word (.docx)" });
  expect(await renderedContrast(excel.getByText("Excel (.xlsx)"))).toBeLessThan(
    await renderedContrast(word.getByText("Word (.docx)")),
  );
  expect(await renderedContrast(excel.getByText("管理者設定により禁止"))).toBeGreaterThanOrEqual(READABLE);
  await exporting.getByRole("button", { name: "ファイルとして保存する" }).click();
  await exporting.getByRole("alert").getByText(REFUSAL).waitFor();
  expect(writtenExports()).toEqual([]);

  await exporting.getByRole("tab", { name: "HTML" }).click();
  const html = exporting.getByRole("button", { name: "HTML (.html)" });
  expect([await html.isDisabled(), await html.textContent()]).toEqual([true, "HTML (.html)管理者設定により禁止"]);
  expect(await exporting.getByRole("button", { name: "Markdown (.md)" }).isDisabled()).toBe(false);
  const markdown = await exportAs(exporting, "HTML", "Markdown (.md)");
  const text = readFileSync(markdown, "utf-8");
  expect(text).toContain(SENTENCE);
  const pictures = [...text.matchAll(/!\[[^\]]*\]\(([^)]+)\)/g)].map((link) => link[1]);
  expect(pictures).toHaveLength(GUIDE.pictures.length);
  expect(pictures.filter((link) => !existsSync(join(dirname(markdown), link)))).toEqual([]);

  await exporting.getByRole("button", { name: "閉じる" }).click();
  await page.getByRole("button", { name: "戻る", exact: true }).click();
  await page.getByRole("heading", LIBRARY_HEADING).waitFor();
}

/** The handbook manager lists the blocked HTML with the reason but will not take it, says why in
 *  readable ink, starts on the first format left open, and exports the handbook in it. Returns the
 *  handbook's id. */
async function exportHandbookUnderPolicy(page: Page): Promise<string> {
  await page.getByRole("button", { name: "ハンドブック", exact: true }).click();
  const manager: Locator = page.getByRole("dialog", { name: "ハンドブック管理" });
  await manager.getByRole("button", { name: "新規ハンドブック作成" }).click();
  await manager.getByLabel(`${GUIDE.title}（2ステップ）`).check();
  const format = manager.getByLabel("出力形式");
  const options = await format
    .locator("option")
    .evaluateAll((all) => all.map((o) => [(o as HTMLOptionElement).disabled, o.textContent]));
  expect(options).toEqual([
    [true, "HTML（目次付き） — 管理者設定により禁止"],
    [false, "Word (.docx)"],
    [false, "PDF (.pdf)"],
    [false, "Markdown (.md)"],
  ]);
  expect(await format.inputValue()).toBe("docx");
  const reason = manager.locator("p", { hasText: "HTML（目次付き） — 管理者設定により禁止" });
  expect(await renderedContrast(reason)).toBeGreaterThanOrEqual(READABLE);

  await manager.getByRole("button", { name: "1冊にまとめて出力" }).click();
  const outcome = manager.getByRole("status").getByText(/^目次付きハンドブックを出力しました: .*\.docx$/);
  await outcome.waitFor();
  const docx = (await outcome.textContent())!.replace(/^目次付きハンドブックを出力しました: /, "");
  expect(await runTool("unzip", ["-p", docx, "word/document.xml"])).toContain(SENTENCE);
  const [handbook] = await fixture.host.call<HandbookListItem[]>("list_handbooks");
  return handbook.handbookId;
}

/** Asked directly with valid privacy-check tokens, the back end refuses the blocked HTML for the guide
 *  and for the handbook alike, and writes nothing. */
async function backEndRefusesBlocked(handbookId: string) {
  const before = writtenExports();
  const [guide] = await fixture.host.call<GuideListItem[]>("list_guides");
  const guideToken = await fixture.host.call<{ token: string }>("issue_privacy_check_token", {
    guideId: guide.guideId,
    acknowledgeWarnings: true,
  });
  const asGuide = fixture.host.call("export_guide", {
    guideId: guide.guideId,
    format: "html",
    outputPath: "",
    options: { includeCheckboxes: false },
    privacyCheckToken: guideToken.token,
  });
  await expect(asGuide).rejects.toBe(REFUSAL);
  const handbookToken = await fixture.host.call<{ token: string }>("issue_handbook_privacy_token", {
    handbookId,
    acknowledgeWarnings: true,
  });
  const asHandbook = fixture.host.call("export_handbook", {
    handbookId,
    format: "html",
    outputPath: "",
    includeCheckboxes: false,
    privacyCheckToken: handbookToken.token,
  });
  await expect(asHandbook).rejects.toBe(REFUSAL);
  expect(writtenExports()).toEqual(before);
}

it("greys out the formats the machine policy blocks, refuses them in the back end, and exports the rest", async () => {
  fixture.profile.setMachinePolicy({ BlockedExportFormats: BLOCKED });
  await fixture.restartHost();
  const { page } = await startAsNewUser(fixture);
  await importPictureFolder(page, await pictureFolder(fixture.profile.root, "printer", GUIDE.pictures), GUIDE.title);

  await exportGuideUnderPolicy(page);
  const handbookId = await exportHandbookUnderPolicy(page);
  await backEndRefusesBlocked(handbookId);
});
