// A mask in the guide editor, in Chromium against the real back end: undoing past the mask and
// editing on saves the document from before it, which is stored over the masked picture, its finding
// masked and the address gone from its step's texts; nor does the search find the guide by it.
import { beforeAll, expect, it } from "vitest";
import type { GuideDocument, GuideListItem, StepItem } from "../src/types";
import { useWebTestHost } from "./harness";
import { textPictureFolder } from "./textPicture";

const fixture = useWebTestHost();

const ADDRESS = "hanako.suzuki@kaisha-mail.jp";
const WINDOW = `${ADDRESS} - メール`;
let guideId: string;

const storedGuide = () => fixture.host.call<GuideDocument>("get_guide", { guideId });
const firstStep = (guide: GuideDocument) => guide.items[0] as StepItem;

// A picture of the mail window, which the text recognition reads with the address in its place, as
// the one step of a guide recorded in that window.
beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
  await fixture.host.control("ocr", {
    lines: [{ text: ADDRESS, words: [{ text: ADDRESS, x: 20, y: 62, width: 420, height: 36 }] }],
  });
  const folder = await textPictureFolder(fixture.profile.root, "pictures", ADDRESS);
  const imported = await fixture.host.call<GuideDocument>("import_image_folder_cmd", {
    folderPath: folder,
    title: "メールの手順",
    language: "ja-JP",
  });
  guideId = imported.guideId;
  const mail: StepItem = {
    ...firstStep(imported),
    target: {
      processName: "mail",
      appVersion: null,
      windowTitle: WINDOW,
      controlName: null,
      controlType: null,
      uiaAvailable: false,
    },
    text: { "ja-JP": { instruction: `${WINDOW} の [送信] ボタンをクリックします。`, edited: false } },
  };
  await fixture.host.call("save_guide", { guide: { ...imported, items: [mail] } });
});

it("stores the document from before a mask, undone to and edited on, over the masked picture", async () => {
  const page = await fixture.openApp();
  await page.getByRole("button", { name: "編集を開く" }).click();
  const sentence = page.getByLabel("ステップ 1 の説明文");
  await expect.poll(() => sentence.inputValue()).toContain(ADDRESS);

  await page.getByRole("button", { name: "確認して出力" }).click();
  const privacy = page.getByRole("dialog", { name: "出力前のプライバシーチェック" });
  await privacy.getByRole("button", { name: "ぼかす" }).click();
  await privacy.getByText("ぼかし済み").waitFor();
  await privacy.getByRole("button", { name: "戻って編集する" }).click();
  await privacy.waitFor({ state: "detached" });
  const masked = firstStep(await storedGuide()).captures[0];
  expect(masked.privacyFindings.map((finding) => finding.status)).toEqual(["masked"]);
  await expect.poll(() => sentence.inputValue()).not.toContain(ADDRESS);

  // Back before the mask, then one more edit: the editor saves that earlier document.
  await page.getByRole("button", { name: "戻す", exact: true }).click();
  await expect.poll(() => sentence.inputValue()).toContain(ADDRESS);
  const title = page.getByLabel("手順書タイトル");
  await title.press("End");
  await title.pressSequentially("（改）");
  await expect.poll(async () => (await storedGuide()).metadata.title["ja-JP"]).toBe("メールの手順（改）");

  const step = firstStep(await storedGuide());
  expect(step.captures[0].sha256).toBe(masked.sha256);
  expect(step.captures[0].privacyFindings).toEqual(masked.privacyFindings);
  expect(step.target?.windowTitle).not.toContain(ADDRESS);
  expect(step.text["ja-JP"].instruction).not.toContain(ADDRESS);
  expect(await fixture.host.call<GuideListItem[]>("search_guides", { query: "kaisha" })).toEqual([]);
});
