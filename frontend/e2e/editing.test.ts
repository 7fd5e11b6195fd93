import { mkdirSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, expect, it } from "vitest";
import type { GuideDocument } from "../src/types";
import { useWebTestHost } from "./harness";

const fixture = useWebTestHost();
let guideId: string;

beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
  ({ guideId } = await fixture.host.call<GuideDocument>("create_guide", {
    title: "編集前",
    mode: "how_to",
    language: "ja-JP",
  }));
});

const storedTitle = async () =>
  (await fixture.host.call<GuideDocument>("get_guide", { guideId })).metadata.title["ja-JP"];

it("saves each edit made in the editor, and tells the user when the vault refuses a save", async () => {
  const page = await fixture.openApp();
  await page.getByRole("button", { name: "編集を開く" }).click();
  const title = page.getByLabel("手順書タイトル");
  await title.fill("編集した題名");
  await expect.poll(storedTitle).toBe("編集した題名");

  // The guide's file becomes a folder, so the vault cannot replace it.
  const guides = join(fixture.profile.vaultDir, "guides");
  const stored = join(
    guides,
    readdirSync(guides).find((name) => name.includes(guideId))!,
  );
  rmSync(stored);
  mkdirSync(join(stored, "in-the-way"), { recursive: true });

  await title.fill("保存できない題名");
  await page.getByRole("status").filter({ hasText: "保存に失敗しました: " }).waitFor();
  // The editor goes on with the edit; only the vault is behind.
  expect(await title.inputValue()).toBe("保存できない題名");
});
