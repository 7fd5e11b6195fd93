import { expect, it } from "vitest";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost(["zentrovale://record?ticket=INC-42"]);

const NOTHING_RECORDED = { guideId: "", recordedSteps: 0 };

it("asks for confirmation of a deep link and starts nothing by itself", async () => {
  const page = await fixture.openApp();
  const confirmation = page.getByRole("dialog", { name: "外部リンクからの記録開始確認" });
  await confirmation.getByText("チケット番号: INC-42").waitFor();
  // A fresh library: the recovery key is shown too, below the confirmation.
  await page.getByRole("dialog", { name: "初回起動と復旧キーの確認" }).waitFor();
  expect(await fixture.host.call("list_guides")).toEqual([]);
  expect(await fixture.host.call("stop_recording")).toEqual(NOTHING_RECORDED);

  await confirmation.getByRole("button", { name: "範囲を選んで開始する" }).click();
  await confirmation.waitFor({ state: "detached" });
  expect(await fixture.host.call("list_guides")).toEqual([]);
  expect(await fixture.host.call("stop_recording")).toEqual(NOTHING_RECORDED);

  // The link was taken at the first start of the page: a reload does not ask again. The listed guide
  // shows that the start-up of the reloaded page has ended.
  await fixture.host.call("create_guide", { title: "再読み込み後", mode: "how_to", language: "ja-JP" });
  await page.reload();
  await page.getByRole("heading", { name: "再読み込み後" }).waitFor();
  expect(await confirmation.count()).toBe(0);
});
