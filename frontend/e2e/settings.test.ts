import type { Page } from "playwright-core";
import { beforeAll, expect, it } from "vitest";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
});

async function openSettings(page: Page) {
  await page.getByRole("button", { name: "設定を開く" }).click();
  const dialog = page.getByRole("dialog", { name: "アプリ設定" });
  await dialog.waitFor();
  return dialog;
}

it("saves the settings with Enter, reads them back after a reload, and starts from the defaults after a restart", async () => {
  const page = await fixture.openApp();
  let dialog = await openSettings(page);
  expect(await dialog.getByLabel("撮影しない除外アプリ（カンマ区切り）").inputValue()).toBe(
    "1Password.exe, Bitwarden.exe, KeePass.exe",
  );
  await dialog.getByLabel("撮影しない除外アプリ（カンマ区切り）").fill(" Foo.exe ,, Bar.EXE ,");
  await dialog.getByLabel("手順書を作る言葉（25言語対応）").selectOption("he-IL");
  await dialog.getByText("右から左（RTL）の表示レイアウトに対応しています。").waitFor();
  await dialog.getByLabel("開始/停止キー").fill("Ctrl+Shift+R");
  await dialog.getByLabel("開始/停止キー").press("Enter");
  await dialog.waitFor({ state: "detached" });
  expect(await fixture.host.call("get_settings")).toMatchObject({
    excludedApps: ["Foo.exe", "Bar.EXE"],
    guideLanguage: "he-IL",
    hotkeyToggleRecord: "Ctrl+Shift+R",
  });

  await page.reload();
  dialog = await openSettings(page);
  expect(await dialog.getByLabel("撮影しない除外アプリ（カンマ区切り）").inputValue()).toBe("Foo.exe, Bar.EXE");
  expect(await dialog.getByLabel("開始/停止キー").inputValue()).toBe("Ctrl+Shift+R");

  await fixture.restartHost();
  const restarted = await fixture.openApp();
  dialog = await openSettings(restarted);
  expect(await dialog.getByLabel("開始/停止キー").inputValue()).toBe("Ctrl+Alt+R");
});

it("registers the URL scheme, or shows the policy's refusal with the button disabled", async () => {
  const page = await fixture.openApp();
  let dialog = await openSettings(page);
  const register = () =>
    dialog.getByRole("button", { name: "URLリンク（zentrovale://）から障害記録を開けるように登録" });
  await register().click();
  await dialog.getByText("zentrovale:// リンクからの起動を登録しました（管理者権限不要）。").waitFor();
  await dialog.getByRole("button", { name: "キャンセル" }).click();

  fixture.profile.setMachinePolicy({ DisableUrlScheme: 1, ForceAutoBlur: 1 });
  await page.reload();
  dialog = await openSettings(page);
  expect(await register().isDisabled()).toBe(true);
  const blur = dialog.getByLabel("すべての入力欄を自動でぼかす（管理者設定で固定）");
  expect([await blur.isChecked(), await blur.isDisabled()]).toEqual([true, true]);
});
