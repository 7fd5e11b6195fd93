// @vitest-environment jsdom
// The library screen and its import dialog, rendered in jsdom against the real back end of the web
// test host, driven by the application root's own controller: it loads the list, runs the import of
// the chosen kind, reloads the list and opens the imported guide.
import { connectBridge } from "./nodeBridge";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { useEffect, useState, useSyncExternalStore } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { AppRootController } from "../src/appRootController";
import { backend } from "../src/backend";
import { defaultExportFileName } from "../src/exportFormats";
import { GuideLibraryScreen } from "../src/library/GuideLibraryScreen";
import type { ExportOptions, GuideDocument, StepItem } from "../src/types";
import { button, cleanup, click, dialog, field, render, type, waitFor } from "../tests/unit/dom";
import { runTool } from "../tests/tools";
import { useComponentHost } from "./harness";

const fixture = useComponentHost(connectBridge);
afterEach(cleanup);

const LANG = "ja-JP";
const IMPORT = "外部ファイルの取り込み";
const DELETE = "手順書の削除確認";
const PASSWORD = "パスワード（暗号化されている場合）";
const noop = () => undefined;

let controller: AppRootController;

function Root() {
  const [root] = useState(() => new AppRootController(backend));
  controller = root;
  const state = useSyncExternalStore(root.store.subscribe, root.store.get);
  useEffect(() => void root.reloadGuides(), [root]);
  return (
    <GuideLibraryScreen
      guides={state.guides}
      isPortable={false}
      onStartRecording={noop}
      onSingleShot={noop}
      onOpenGuide={noop}
      onOpenSettings={noop}
      onDeleteGuide={(guideId) => root.deleteGuide(guideId)}
      onImport={(kind, path, secondField) => root.importIntoLibrary(kind, path, secondField)}
    />
  );
}

/** The guide the root opened in the editor, once there is one other than `before`. */
async function openedGuide(before?: GuideDocument): Promise<GuideDocument> {
  return waitFor(() => {
    const present = controller.store.get().history?.present;
    return present !== before ? present : null;
  });
}

/** A fresh screen, as the root shows one, once the list has arrived with `title` on a card. */
async function showLibrary(title?: string) {
  cleanup();
  render(<Root />);
  if (title) await waitFor(() => cardTitles().includes(title) || null);
}

const cardTitles = () => [...document.querySelectorAll("main li h2")].map((h) => h.textContent ?? "");
const importError = () => dialog(IMPORT)?.querySelector('[role="alert"]')?.textContent;
const stepTexts = (guide: GuideDocument) => guide.items.map((item) => (item as StepItem).text[LANG].instruction);

/** A folder of its own under the test profile. */
function newFolder(name: string): string {
  const folder = join(fixture.profile.root, `${name}-${Date.now()}`);
  mkdirSync(folder);
  return folder;
}

/** A small PNG picture of the given width. */
async function picture(file: string, width: number, colour: string) {
  const svg = `${file}.svg`;
  writeFileSync(
    svg,
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="40"><rect width="${width}" height="40" fill="${colour}"/></svg>`,
  );
  await runTool("rsvg-convert", ["-o", file, svg]);
}

/** A recording as the step recorder saves it: a ZIP file holding one MHT document with a paragraph
 *  per step and the screenshots as Base64 parts. */
async function stepRecording(folder: string, name: string, steps: string[]): Promise<string> {
  const boundary = "=_NextPart_test_0001";
  const part = (headers: string, body: string) => `--${boundary}\r\n${headers}\r\n\r\n${body}\r\n`;
  const paragraphs = steps.map((text, i) => `<p><b>Step ${i + 1}:</b> ${text}</p>`).join("\r\n");
  let document = part(
    'Content-Type: text/html; charset="UTF-8"\r\nContent-Location: main.htm',
    `<html><body>\r\n${paragraphs}\r\n</body></html>`,
  );
  for (let i = 0; i < steps.length; i++) {
    const file = join(folder, `screenshot${i + 1}.png`);
    await picture(file, 60 + i * 10, "#3366cc");
    const base64 = readFileSync(file).toString("base64").replace(/.{76}/g, "$&\r\n");
    document += part(
      `Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-Location: screenshot${i + 1}.png`,
      base64,
    );
  }
  const mht = join(folder, "Recording_20261213.mht");
  writeFileSync(
    mht,
    `MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary="${boundary}"\r\n\r\n${document}--${boundary}--\r\n`,
  );
  const archive = join(folder, name);
  await runTool("zip", ["-j", "-q", archive, mht]);
  return archive;
}

/** The guide written as a shared package by the export, with a token of its own. */
async function exportPackage(guide: GuideDocument, options: ExportOptions): Promise<string> {
  const { token } = await backend.issuePrivacyCheckToken(guide.guideId, true);
  const outputPath = join(newFolder("export"), defaultExportFileName(guide.guideId, "zvale"));
  return (
    await backend.exportGuide({
      guideId: guide.guideId,
      format: "zvale",
      outputPath,
      options,
      privacyCheckToken: token,
    })
  ).outputPath;
}

async function importThroughDialog(kind: string | null, path: string, secondField?: { label: string; text: string }) {
  click(button("取り込み"));
  if (kind) click(button(kind));
  type(field(kind === "画像フォルダ一括" ? "フォルダのフルパス" : "ファイルのフルパス"), path);
  if (secondField) type(field(secondField.label), secondField.text);
  click(button("取り込む"));
}

describe("guide library against the real back end", () => {
  it("imports a shared package from our own export, with and without its password", async () => {
    const folder = newFolder("package");
    await picture(join(folder, "001.png"), 90, "#336699");
    await picture(join(folder, "002.png"), 70, "#996633");
    const source = await backend.importImageFolder(folder, "経費申請の手順", LANG);
    const plain = await exportPackage(source, { includeCheckboxes: false, encryptZvale: false });
    const locked = await exportPackage(source, {
      includeCheckboxes: false,
      encryptZvale: true,
      password: "s3cret pass",
    });
    await showLibrary();

    await importThroughDialog(null, plain);
    const first = await openedGuide();
    await importThroughDialog(null, locked, { label: PASSWORD, text: "wrong" });
    const refused = await waitFor(importError);
    expect(refused).toMatch(/^ファイルの読み込みまたは復号に失敗しました: ./);
    expect(field("ファイルのフルパス").value).toBe(locked);

    type(field(PASSWORD), "  s3cret pass ");
    click(button("取り込む"));
    const second = await openedGuide(first);
    expect(dialog(IMPORT)).toBeNull();
    for (const guide of [first, second]) {
      expect(guide.guideId).not.toBe(source.guideId);
      expect(guide.metadata.title).toEqual(source.metadata.title);
      expect(guide.items.map((item) => (item as StepItem).captures[0].width)).toEqual([90, 70]);
    }
    expect(cardTitles().filter((title) => title === "経費申請の手順")).toHaveLength(3);
  });
  it("imports a step-recorder archive: one step per recorded step, the file name as title, opened and listed", async () => {
    await showLibrary();
    const archive = await stepRecording(newFolder("psr"), "経費精算の記録.zip", [
      "「申請」をクリック",
      "「送信」をクリック",
    ]);
    await importThroughDialog("psr.exe (.zip/.mht)", ` ${archive} `);
    const guide = await openedGuide();
    expect(dialog(IMPORT)).toBeNull();
    expect(guide.mode).toBe("problem_report");
    expect(guide.metadata.title[LANG]).toBe("経費精算の記録");
    expect(stepTexts(guide)).toEqual(["Step 1: 「申請」をクリック", "Step 2: 「送信」をクリック"]);
    expect(guide.items.every((item) => (item as StepItem).captures.length === 1)).toBe(true);
    expect(cardTitles()).toContain("経費精算の記録");
  });

  it("imports an image folder under the typed title, one step per picture in name order", async () => {
    await showLibrary();
    const folder = newFolder("pictures");
    await picture(join(folder, "002.png"), 80, "#aa3333");
    await picture(join(folder, "001.png"), 120, "#33aa33");
    await importThroughDialog("画像フォルダ一括", folder, { label: "手順書のタイトル", text: " 勤怠入力の手順 " });
    const guide = await openedGuide();
    expect(guide.metadata.title[LANG]).toBe("勤怠入力の手順");
    expect(guide.items.map((item) => (item as StepItem).captures[0].width)).toEqual([120, 80]);
    expect(cardTitles()).toContain("勤怠入力の手順");
  });

  it("shows the back end's failure in the dialog unchanged and keeps it open", async () => {
    await showLibrary();
    const folder = newFolder("broken");
    const notZip = join(folder, "rec.zip");
    writeFileSync(notZip, "not an archive");
    await importThroughDialog("psr.exe (.zip/.mht)", notZip);
    expect(await waitFor(importError)).toMatch(/^ファイルの読み込みまたは復号に失敗しました: ./);
    click(button("psr.exe (.zip/.mht)"));
    type(field("ファイルのフルパス"), join(folder, "notes.txt"));
    click(button("取り込む"));
    await waitFor(() => (importError() === "対応していないファイル形式です" ? true : null));
    expect(field("ファイルのフルパス").value).toBe(join(folder, "notes.txt"));
  });

  it("search finds an imported guide by a word of its title; deleting asks first and the guide stays gone", async () => {
    const folder = newFolder("search");
    await picture(join(folder, "001.png"), 64, "#222222");
    const kept = await backend.importImageFolder(folder, "プリンタ設定", LANG);
    const doomed = await backend.importImageFolder(folder, "共有フォルダの接続", LANG);
    await showLibrary("共有フォルダの接続");

    type(field("手順書を検索"), " 共有 ");
    expect(cardTitles()).toEqual(["共有フォルダの接続"]);

    click(button("共有フォルダの接続 を削除"));
    expect(dialog(DELETE)!.textContent).toContain("「共有フォルダの接続」を削除します。");
    click(button("削除する"));
    expect(dialog(DELETE)).toBeNull();
    await waitFor(() => (cardTitles().length === 0 ? true : null));

    await showLibrary("プリンタ設定");
    expect(cardTitles()).not.toContain("共有フォルダの接続");
    await expect(backend.getGuide(doomed.guideId)).rejects.toBeTruthy();
    expect((await backend.getGuide(kept.guideId)).guideId).toBe(kept.guideId);
  });
});
