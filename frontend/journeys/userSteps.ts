// What a user does on the way through the application, as steps the journeys share. Each step waits
// for the sign that the application finished it.
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import type { HostFixture } from "../e2e/harness";

export const LIBRARY_HEADING = { name: "Zentrovale", level: 1 } as const;

export const firstRunDialog = (page: Page) => page.getByRole("dialog", { name: "初回起動と復旧キーの確認" });

/** Opens the application on a new library, notes the recovery key shown once, and reaches the library. */
export async function startAsNewUser(fixture: HostFixture): Promise<{ page: Page; recoveryKey: string }> {
  const page = await fixture.openApp();
  const dialog = firstRunDialog(page);
  const recoveryKey = (await dialog.getByTestId("recovery-key").textContent()) ?? "";
  await dialog.getByLabel("復旧キーを安全な場所へ控えました").check();
  await dialog.getByRole("button", { name: "Zentrovale を使い始める" }).click();
  await dialog.waitFor({ state: "detached" });
  await page.getByRole("heading", LIBRARY_HEADING).waitFor();
  return { page, recoveryKey };
}

/** From the editor: runs the privacy check, lets `settleFindings` mask or pass what it found, confirms
 *  it, and returns the export dialog it opens. */
export async function passPrivacyCheck(page: Page, settleFindings?: (privacy: Locator) => Promise<void>): Promise<Locator> {
  await page.getByRole("button", { name: "確認して出力" }).click();
  const privacy = page.getByRole("dialog", { name: "出力前のプライバシーチェック" });
  await settleFindings?.(privacy);
  await privacy.getByLabel("画像の中に隠したい個人情報が残っていないことを目視で確認しました").check();
  await privacy.getByRole("button", { name: "確認完了・出力へ進む" }).click();
  await privacy.waitFor({ state: "detached" });
  const exporting = page.getByRole("dialog", { name: "手順書の出力" });
  await exporting.waitFor();
  return exporting;
}

/** In the export dialog: chooses `format` (its label) on `tab`, saves, and returns the written file's path. */
export async function exportAs(exporting: Locator, tab: string, format: string): Promise<string> {
  await exporting.getByRole("tab", { name: tab }).click();
  await exporting.getByRole("button", { name: format }).click();
  await exporting.getByRole("button", { name: "ファイルとして保存する" }).click();
  const outcome = exporting.getByText(/^出力しました: /);
  await outcome.waitFor();
  return (await outcome.textContent())!.replace(/^出力しました: /, "");
}

/** A new folder under `root` holding one generated PNG picture per name, each in a colour of its own;
 *  the names sort in the order given. */
export function pictureFolder(root: string, folderName: string, names: string[]): string {
  const folder = join(root, folderName);
  mkdirSync(folder);
  names.forEach((name, i) => {
    const hue = (i * 97 + folderName.length * 41) % 360;
    const svg =
      `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="200"><rect width="320" height="200" fill="hsl(${hue},60%,55%)"/>` +
      `<rect x="20" y="20" width="120" height="40" fill="#ffffff"/></svg>`;
    const svgFile = join(root, `${folderName}-${name}.svg`);
    writeFileSync(svgFile, svg);
    execFileSync("rsvg-convert", ["-o", join(folder, `${name}.png`), svgFile]);
  });
  return folder;
}

/** From the library: imports `path` through the import dialog as material of `kind` (its button there),
 *  typing `title` where the kind takes one; the editor then shows the imported guide. */
export async function importThroughDialog(page: Page, kind: string, path: string, title?: string): Promise<void> {
  await page.getByRole("button", { name: "取り込み", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "外部ファイルの取り込み" });
  await dialog.getByRole("button", { name: kind }).click();
  await dialog.getByLabel(kind === "画像フォルダ一括" ? "フォルダのフルパス" : "ファイルのフルパス").fill(path);
  if (title !== undefined) await dialog.getByLabel("手順書のタイトル").fill(title);
  await dialog.getByRole("button", { name: "取り込む", exact: true }).click();
  await dialog.waitFor({ state: "detached" });
}

/** From the library: imports `folder` as a guide called `title` through the import dialog, then goes
 *  back from the editor the import opens to the library, where the guide's card shows. */
export async function importPictureFolder(page: Page, folder: string, title: string): Promise<void> {
  await importThroughDialog(page, "画像フォルダ一括", folder, title);
  await page.getByRole("button", { name: "戻る", exact: true }).click();
  await page.getByRole("heading", { name: title, level: 2 }).waitFor();
}
