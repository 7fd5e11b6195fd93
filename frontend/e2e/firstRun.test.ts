import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();

const firstRunDialog = (page: Page) => page.getByRole("dialog", { name: "初回起動と復旧キーの確認" });

// The library is filled by the last step of start-up, so a listed guide means start-up is over.
async function waitForLibraryWith(page: Page, title: string) {
  await page.getByRole("heading", { name: title }).waitFor();
}

it("shows the recovery key once at the first start; later starts go straight to the library", async () => {
  const page = await fixture.openApp();
  const dialog = firstRunDialog(page);
  await dialog.waitFor();
  const key = await dialog.getByTestId("recovery-key").textContent();
  expect(key).toMatch(/^[A-Z0-9]{4}(-[A-Z0-9]{4}){5}$/);
  const start = dialog.getByRole("button", { name: "Zentrovale を使い始める" });
  expect(await start.isDisabled()).toBe(true);
  await dialog.getByLabel("復旧キーを安全な場所へ控えました").check();
  await start.click();
  await dialog.waitFor({ state: "detached" });
  await page.getByRole("heading", { name: "Zentrovale", level: 1 }).waitFor();

  // The vault is set up now: a reload and a new start of the application show no key again.
  await fixture.host.call("create_guide", { title: "二回目の起動", mode: "how_to", language: "ja-JP" });
  await page.reload();
  await waitForLibraryWith(page, "二回目の起動");
  expect(await firstRunDialog(page).count()).toBe(0);

  await fixture.restartHost();
  const second = await fixture.openApp();
  await waitForLibraryWith(second, "二回目の起動");
  expect(await firstRunDialog(second).count()).toBe(0);
});
