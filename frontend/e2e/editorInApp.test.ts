// The guide editor inside the application, in Chromium against the real back end: what it stores
// survives a reload of the page.
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import type { GuideDocument, StepItem } from "../src/types";
import { runTool } from "../tests/tools";
import { capture, LANG, step } from "../tests/unit/guideFixture";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();
let guideId: string;

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
  const created = await fixture.host.call<GuideDocument>("create_guide", {
    title: "VPN 接続",
    mode: "how_to",
    language: LANG,
  });
  guideId = created.guideId;
  const items = [
    step("step-a", { text: { [LANG]: { instruction: "設定を開く", edited: false } }, captures: [capture("cap-a")] }),
    step("step-b", { text: { [LANG]: { instruction: "保存する", edited: false } } }),
  ];
  await fixture.host.call("save_guide", { guide: { ...created, items } });
});

const stored = () => fixture.host.call<GuideDocument>("get_guide", { guideId });
const storedInstruction = async () => ((await stored()).items[0] as StepItem).text[LANG].instruction;

/** Loads the page afresh and opens the guide from the library. */
async function reopen(page: Page): Promise<void> {
  await page.reload();
  await page.getByRole("button", { name: "編集を開く" }).click();
}

describe("the editor in the application", () => {
  it("keeps an edited sentence, stores nothing on undo, and restores a revision, across reloads", async () => {
    const page = await fixture.openApp();
    await page.getByRole("button", { name: "編集を開く" }).click();
    const sentence = page.getByLabel("ステップ 1 の説明文");
    await sentence.fill("VPN の設定を開く");
    await expect.poll(storedInstruction).toBe("VPN の設定を開く");
    await reopen(page);
    expect(await sentence.inputValue()).toBe("VPN の設定を開く");

    // Ctrl+Z in the text area undoes the document change and stores nothing; the next edit stores the
    // undone sentence with it.
    await sentence.fill("VPN の設定を開く。");
    await expect.poll(storedInstruction).toBe("VPN の設定を開く。");
    await sentence.press("Control+z");
    expect(await sentence.inputValue()).toBe("VPN の設定を開く");
    expect(await storedInstruction()).toBe("VPN の設定を開く。");
    await page.getByLabel("期待される結果（QA用・任意）").fill("設定画面が開く");
    await expect
      .poll(async () => ((await stored()).items[0] as StepItem).expectedResult)
      .toEqual({ [LANG]: "設定画面が開く" });
    await reopen(page);
    expect(await sentence.inputValue()).toBe("VPN の設定を開く");

    // The newest revision is the state before the last store: the sentence with the full stop.
    await page.getByRole("button", { name: "履歴復元" }).click();
    const revisions = page.getByRole("dialog", { name: "編集履歴の復元" });
    await revisions.getByRole("button", { name: "この版に戻す" }).first().click();
    await revisions.waitFor({ state: "detached" });
    expect(await sentence.inputValue()).toBe("VPN の設定を開く。");
    await reopen(page);
    expect(await sentence.inputValue()).toBe("VPN の設定を開く。");
  });

  it("draws a QR preview that a reader decodes to the cover's text", async () => {
    const page = await fixture.openApp();
    await page.getByRole("button", { name: "編集を開く" }).click();
    await page.getByRole("button", { name: "表紙・タグ・QA情報" }).click();
    const cover = page.getByRole("dialog", { name: "表紙とQA情報の設定" });
    const text = "https://intranet.example.local/manuals/vpn?id=42";
    await cover.getByLabel("表紙に載せるオフラインQRコードの文字・社内URL（任意）").fill(text);
    await cover.getByRole("button", { name: "QR確認" }).click();
    const picture = join(fixture.profile.root, "qr-preview.png");
    await cover.locator("svg:not([aria-hidden])").screenshot({ path: picture });
    const decoded = await runTool("zbarimg", ["--quiet", "--raw", picture]);
    expect(decoded.trim()).toBe(text);
  });
});
