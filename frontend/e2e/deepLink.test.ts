import { expect, it } from "vitest";
import type { GuideDocument } from "../src/types";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost(["zentrovale://record?ticket=INC-42"]);

const NOTHING_RECORDED = { guideId: "", recordedSteps: 0 };

it("asks for confirmation of a deep link and records only from the scope dialog's start, under the ticket", async () => {
  const page = await fixture.openApp();
  const confirmation = page.getByRole("dialog", { name: "外部リンクからの記録開始確認" });
  await confirmation.getByText("チケット番号: INC-42").waitFor();
  // A fresh library: the recovery key is shown too, below the confirmation.
  await page.getByRole("dialog", { name: "初回起動と復旧キーの確認" }).waitFor();
  expect(await fixture.host.call("list_guides")).toEqual([]);
  expect(await fixture.host.call("stop_recording")).toEqual(NOTHING_RECORDED);

  await confirmation.getByRole("button", { name: "範囲を選んで開始する" }).click();
  await confirmation.waitFor({ state: "detached" });
  const scope = page.getByRole("dialog", { name: "撮影する範囲を選ぶ" });
  await scope.getByRole("heading", { name: "撮影範囲を選ぶ（IT障害報告）" }).waitFor();
  expect(await fixture.host.call("list_guides")).toEqual([]);
  expect(await fixture.host.call("stop_recording")).toEqual(NOTHING_RECORDED);

  // Only the scope dialog's own start records, into a report that carries the ticket from the start.
  await scope.getByRole("button", { name: "この範囲で開始する" }).click();
  const controls = page.getByRole("status", { name: "操作を記録中です" });
  await controls.waitFor();
  const [report] = await fixture.host.call<{ guideId: string; title: string }[]>("list_guides");
  expect(report.title).toBe("障害報告 (INC-42)");
  const stored = await fixture.host.call<GuideDocument>("get_guide", { guideId: report.guideId });
  expect(stored.metadata.ticketNumber).toBe("INC-42");
  await controls.getByRole("button", { name: "記録を終了" }).click();
  await controls.waitFor({ state: "detached" });

  // The link was taken at the first start of the page: a reload does not ask again. The listed guide
  // shows that the start-up of the reloaded page has ended.
  await fixture.host.call("create_guide", { title: "再読み込み後", mode: "how_to", language: "ja-JP" });
  await page.reload();
  await page.getByRole("heading", { name: "再読み込み後" }).waitFor();
  expect(await confirmation.count()).toBe(0);
});
