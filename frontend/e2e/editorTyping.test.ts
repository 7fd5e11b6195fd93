// Typing into a step's sentence of a 100-step guide of full-HD pictures, in Chromium against the real
// back end: every key shows in the field, the stored guide ends with the typed text, and each key is
// one undo step. The time from each key to the frame that shows it is measured and reported with the
// test; the typing benchmark holds its goal, as no test depends on speed.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, expect, it } from "vitest";
import type { GuideDocument, StepItem } from "../src/types";
import { runTool } from "../tests/tools";
import { useWebTestHost } from "./harness";
import { percentile, typeAndMeasure } from "./keystrokePaint";

const fixture = useWebTestHost();

const STEPS = 100;
const TYPED = "Open the network settings and choose VPN";
// About 30 characters a second, a fast typist's pace.
const KEY_INTERVAL_MS = 33;

let guideId: string;

// One imported full-HD picture, shown by every step of the guide.
beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
  const folder = join(fixture.profile.root, "screen");
  mkdirSync(folder);
  await runTool("ffmpeg", [
    "-nostdin",
    "-v",
    "error",
    "-f",
    "lavfi",
    "-i",
    "testsrc2=s=1920x1080",
    "-frames:v",
    "1",
    join(folder, "screen.png"),
  ]);
  const imported = await fixture.host.call<GuideDocument>("import_image_folder_cmd", {
    folderPath: folder,
    title: "100 ステップ",
    language: "ja-JP",
  });
  const [step] = imported.items as StepItem[];
  const items = Array.from({ length: STEPS }, (_, i): StepItem => ({
    ...step,
    id: `step-${i + 1}`,
    captures: [{ ...step.captures[0], id: `cap-${i + 1}` }],
  }));
  await fixture.host.call("save_guide", { guide: { ...imported, items } });
  guideId = imported.guideId;
});

const storedSentence = async () =>
  ((await fixture.host.call<GuideDocument>("get_guide", { guideId })).items[0] as StepItem).text["ja-JP"].instruction;

it("shows every key typed into a step of a 100-step guide, stores the text, and undoes it key by key", async ({
  annotate,
}) => {
  const page = await fixture.openApp();
  await page.getByRole("button", { name: "編集を開く" }).click();
  // Typing starts once the first step's picture is drawn.
  await page.waitForFunction(() => {
    const canvas = document.querySelector<HTMLCanvasElement>(".konvajs-content canvas");
    return (
      canvas !== null && canvas.getContext("2d")!.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data[3] > 0
    );
  });
  const sentence = page.getByLabel("ステップ 1 の説明文");
  const before = await sentence.inputValue();

  const figures = await typeAndMeasure(page, sentence, TYPED, KEY_INTERVAL_MS);
  expect(await sentence.inputValue()).toBe(before + TYPED);
  await expect.poll(storedSentence).toBe(before + TYPED);
  await annotate(
    `keystroke-to-paint p50 ${percentile(figures, 0.5).toFixed(1)} ms, p95 ${percentile(figures, 0.95).toFixed(1)} ms over ${TYPED.length} keys`,
  );

  // Each key is one step back; stepping back stores nothing.
  const undo = page.getByRole("button", { name: "戻す", exact: true });
  await undo.click();
  expect(await sentence.inputValue()).toBe(before + TYPED.slice(0, -1));
  for (let key = 1; key < TYPED.length; key++) await undo.click();
  expect(await sentence.inputValue()).toBe(before);
  expect(await undo.isDisabled()).toBe(true);
  expect(await storedSentence()).toBe(before + TYPED);
});
