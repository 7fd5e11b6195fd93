// What a user does on the way through the application, as steps the journeys share. Each step waits
// for the sign that the application finished it.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import type { HostFixture } from "../e2e/harness";
import { runTool } from "../tests/tools";

export const LIBRARY_HEADING = { name: "Zentrovale", level: 1 } as const;

export const firstRunDialog = (page: Page) => page.getByRole("dialog", { name: "初回起動と復旧キーの確認" });

/** In the first-run dialog: notes the recovery key shown once, confirms that it was kept, and gives it. */
export async function noteRecoveryKey(page: Page): Promise<string> {
  const dialog = firstRunDialog(page);
  const recoveryKey = (await dialog.getByTestId("recovery-key").textContent()) ?? "";
  await dialog.getByLabel("復旧キーを安全な場所へ控えました").check();
  await dialog.getByRole("button", { name: "Zentrovale を使い始める" }).click();
  await dialog.waitFor({ state: "detached" });
  return recoveryKey;
}

/** Opens the application on a new library, notes the recovery key shown once, and reaches the library. */
export async function startAsNewUser(fixture: HostFixture): Promise<{ page: Page; recoveryKey: string }> {
  const page = await fixture.openApp();
  const recoveryKey = await noteRecoveryKey(page);
  await page.getByRole("heading", LIBRARY_HEADING).waitFor();
  return { page, recoveryKey };
}

/** Opens the settings, lets `change` change them, and saves them. */
export async function changeSettings(page: Page, change: (settings: Locator) => Promise<unknown>): Promise<void> {
  await page.getByRole("button", { name: "設定を開く" }).click();
  const settings = page.getByRole("dialog", { name: "アプリ設定" });
  await change(settings);
  await settings.getByRole("button", { name: "設定を保存する" }).click();
  await settings.waitFor({ state: "detached" });
}

// The library's button that starts each kind of recording, and the word for it in the scope dialog's title.
const RECORDINGS = {
  how_to: { button: "手順を記録する", scope: "操作手順書" },
  problem_report: { button: "問題を報告（IT障害）", scope: "IT障害報告" },
} as const;
type RecordingMode = keyof typeof RECORDINGS;

/** From the library: records a guide of the whole display (a how-to guide unless `mode` says otherwise)
 *  with `actions`, as `recordInScopeDialog` does. */
export async function recordGuide(
  page: Page,
  actions: (() => Promise<unknown>)[],
  mode: RecordingMode = "how_to",
): Promise<void> {
  await page.getByRole("button", { name: RECORDINGS[mode].button }).click();
  await recordInScopeDialog(page, actions, mode);
}

/** In the open capture scope dialog for a guide of `mode`: records the whole main display with
 *  `actions`, each of which makes one step that the recording controls count, then stops; the editor
 *  opens on the recorded guide. */
export async function recordInScopeDialog(
  page: Page,
  actions: (() => Promise<unknown>)[],
  mode: RecordingMode,
): Promise<void> {
  const scope = page.getByRole("dialog", { name: "撮影する範囲を選ぶ" });
  await scope.getByRole("heading", { name: `撮影範囲を選ぶ（${RECORDINGS[mode].scope}）` }).waitFor();
  await scope.getByLabel("記録するモニター").selectOption({ label: "メイン画面（800×600 / 拡大率 100%）" });
  await scope.getByRole("button", { name: "この範囲で開始する" }).click();
  await scope.waitFor({ state: "detached" });

  const controls = page.getByRole("status", { name: "操作を記録中です" });
  await controls.getByText("記録中", { exact: true }).waitFor();
  for (const [done, act] of actions.entries()) {
    await act();
    await controls.getByText(`${done + 1} ステップ`).waitFor();
  }
  await controls.getByRole("button", { name: "記録を終了" }).click();
  await controls.waitFor({ state: "detached" });
}

/** From the editor: runs the privacy check, lets `settleFindings` mask or pass what it found, confirms
 *  it, and returns the export dialog it opens. */
export async function passPrivacyCheck(
  page: Page,
  settleFindings?: (privacy: Locator) => Promise<void>,
): Promise<Locator> {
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
export async function pictureFolder(root: string, folderName: string, names: string[]): Promise<string> {
  const folder = join(root, folderName);
  mkdirSync(folder);
  for (const [i, name] of names.entries()) {
    const hue = (i * 97 + folderName.length * 41) % 360;
    const svg =
      `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="200"><rect width="320" height="200" fill="hsl(${hue},60%,55%)"/>` +
      `<rect x="20" y="20" width="120" height="40" fill="#ffffff"/></svg>`;
    const svgFile = join(root, `${folderName}-${name}.svg`);
    writeFileSync(svgFile, svg);
    await runTool("rsvg-convert", ["-o", join(folder, `${name}.png`), svgFile]);
  }
  return folder;
}

/** From the library: imports `path` through the import dialog as material of `kind` (its button there),
 *  typing `second` into the kind's second field (the title of a picture folder, the password of a
 *  shared package); the editor then shows the imported guide. */
export async function importThroughDialog(page: Page, kind: string, path: string, second?: string): Promise<void> {
  await page.getByRole("button", { name: "取り込み", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "外部ファイルの取り込み" });
  await dialog.getByRole("button", { name: kind }).click();
  await dialog.getByLabel(kind === "画像フォルダ一括" ? "フォルダのフルパス" : "ファイルのフルパス").fill(path);
  if (second !== undefined)
    await dialog.getByLabel(kind === ".zvale" ? "パスワード（暗号化されている場合）" : "手順書のタイトル").fill(second);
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
