import { existsSync } from "node:fs";
import { beforeAll, expect, it } from "vitest";
import type { GuideDocument } from "../src/types";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();
let guideId: string;

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
});

// A guide with one recorded click, made through the back end's own recording.
async function recordOneStep(): Promise<void> {
  const { host } = fixture;
  ({ guideId } = await host.call<GuideDocument>("create_guide", {
    title: "出力する手順",
    mode: "how_to",
    language: "ja-JP",
  }));
  await host.call("start_recording", {
    guideId,
    scope: { kind: "full_screen", displayId: "display-1" },
    mode: "how_to",
  });
  await host.control("click", { x: 300, y: 200 });
  await expect.poll(async () => (await host.call<GuideDocument>("get_guide", { guideId })).items.length).toBe(1);
  await host.call("stop_recording");
}

it("runs the privacy check from the editor and exports with the token it gives", async () => {
  await recordOneStep();
  const page = await fixture.openApp();
  await page.getByRole("button", { name: "編集を開く" }).click();
  await page.getByRole("button", { name: "確認して出力" }).click();

  const privacy = page.getByRole("dialog", { name: "出力前のプライバシーチェック" });
  await privacy.getByText("個人情報らしき文字は見つかりませんでした。").waitFor();
  await privacy.getByLabel("画像の中に隠したい個人情報が残っていないことを目視で確認しました").check();
  await privacy.getByRole("button", { name: "確認完了・出力へ進む" }).click();
  await privacy.waitFor({ state: "detached" });

  const exporting = page.getByRole("dialog", { name: "手順書の出力" });
  await exporting.getByRole("button", { name: "ファイルとして保存する" }).click();
  const outcome = exporting.getByText(/^出力しました: /);
  await outcome.waitFor();
  const path = (await outcome.textContent())!.replace(/^出力しました: /, "");
  expect(path).toBe(`${fixture.profile.home}/Documents/Zentrovale_Exports/Zentrovale_${guideId}.xlsx`);
  expect(existsSync(path)).toBe(true);
});
