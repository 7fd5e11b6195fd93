import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Frame, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../chromium";
import { LMS_PAGE, leaveCourse, lmsCalls, lmsErrors } from "../scormRuntime";

// The click-through demo pages that the back end exported, in the folder named by ZV_DEMO_PAGES
// (the exporter's C++ test writes them and runs this file):
//   demo.html        steps 1 and 3 of a guide, each with a 400 × 300 picture: step 1 with a box to
//                    click at (100, 100, 80, 40), step 3 with a click point at (200, 150)
//   empty.html       a guide without pictures
//   scorm_1_2.html, scorm_2004.html   the index.html of packages of the same guide, made with the
//                    default options (practice on)
// Pages are served from memory under made-up origins; nothing leaves the machine.
const folder = process.env.ZV_DEMO_PAGES ?? "";

interface Opened {
  page: Page;
  frame: Frame;
  errors: string[];
}

let browser: Browser;

beforeAll(async () => {
  if (folder) browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

async function open(pages: Record<string, string>, url: string): Promise<Opened> {
  const page = await browser.newPage({ viewport: { width: 1200, height: 1100 } });
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.route("http://*.test/**", (route) => {
    const body = pages[new URL(route.request().url()).pathname];
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ contentType: "text/html", body });
  });
  await page.goto(url);
  const course = await page.$("#course");
  const frame = course ? (await course.contentFrame())! : page.mainFrame();
  await frame.waitForFunction(() => document.getElementById("stepLabel")?.textContent);
  return { page, frame, errors };
}

const read = (name: string) => readFileSync(join(folder, name), "utf8");

// What the learner sees: the label, the message, the mode button, the stage's class and the
// hotspot's class and place in per cent of the picture.
function look(frame: Frame) {
  return frame.evaluate(() => {
    const hotspot = document.getElementById("hotspot")!;
    const shot = document.getElementById("shot")!;
    const percent = (part: number, whole: number) => Math.round((part / whole) * 1000) / 10;
    return {
      label: document.getElementById("stepLabel")!.textContent,
      message: document.getElementById("msg")!.textContent,
      modeButton: document.getElementById("modeBtn")!.textContent,
      stage: document.getElementById("stage")!.className,
      hotspot:
        getComputedStyle(hotspot).display === "none"
          ? "hidden"
          : `${hotspot.className} ${[
              percent(hotspot.offsetLeft, shot.offsetWidth),
              percent(hotspot.offsetTop, shot.offsetHeight),
              percent(hotspot.offsetWidth, shot.offsetWidth),
              percent(hotspot.offsetHeight, shot.offsetHeight),
            ].join(" ")}`,
    };
  });
}

// Clicks like a mouse at the middle of the element or near the stage's upper right corner (away
// from every hotspot), so that whatever lies on top there receives the click.
async function click({ page, frame }: Opened, target: "hotspot" | "stage corner" | "mode button") {
  const id = { hotspot: "hotspot", "stage corner": "stage", "mode button": "modeBtn" }[target];
  const box = (await (await frame.$(`#${id}`))!.boundingBox())!;
  const corner = target === "stage corner";
  await page.mouse.click(
    corner ? box.x + box.width - 6 : box.x + box.width / 2,
    corner ? box.y + 6 : box.y + box.height / 2,
  );
}

const STEP_1 = "ステップ 1 / 2: 開く";
const STEP_3 = "ステップ 3 / 2: 閉じる";
const GUIDE_HINT = "緑の枠をクリックすると次へ進みます";
const PRACTICE_HINT = "正しい操作場所をクリックしてください";
const MISSED = "位置が違います。オレンジのヒント枠をクリックしてください。";
const TO_PRACTICE = "練習（テスト）モードへ切替";
const TO_GUIDE = "ガイドモードへ戻す";
// The box of step 1 and the click area of step 3 (155, 125, 90, 50), in per cent of 400 × 300.
const BOX_1 = "25 33.3 20 13.3";
const BOX_3 = "38.8 41.7 22.5 16.7";

describe.skipIf(!folder)("the exported click-through demo in Chromium", () => {
  it("advances on the hotspot; practice mode counts a miss and shows the hint", async () => {
    const opened = await open({ "/demo.html": read("demo.html") }, "http://demo.test/demo.html");
    const guide = { message: GUIDE_HINT, modeButton: TO_PRACTICE, stage: "stage" };
    expect(await look(opened.frame)).toEqual({ ...guide, label: STEP_1, hotspot: `hotspot ${BOX_1}` });
    await click(opened, "stage corner");
    expect(await look(opened.frame)).toEqual({ ...guide, label: STEP_1, hotspot: `hotspot ${BOX_1}` });
    await click(opened, "hotspot");
    expect(await look(opened.frame)).toEqual({ ...guide, label: STEP_3, hotspot: `hotspot ${BOX_3}` });

    await click(opened, "mode button");
    const practice = { modeButton: TO_GUIDE, stage: "stage practice" };
    expect(await look(opened.frame)).toEqual({
      ...practice,
      label: STEP_1,
      message: PRACTICE_HINT,
      hotspot: `hotspot ${BOX_1}`,
    });
    await click(opened, "stage corner");
    expect(await look(opened.frame)).toEqual({
      ...practice,
      label: STEP_1,
      message: MISSED,
      hotspot: `hotspot hint ${BOX_1}`,
    });
    await click(opened, "hotspot");
    expect(await look(opened.frame)).toEqual({
      ...practice,
      label: STEP_3,
      message: PRACTICE_HINT,
      hotspot: `hotspot ${BOX_3}`,
    });
    await click(opened, "hotspot");
    expect(await look(opened.frame)).toEqual({
      ...practice,
      label: "完了しました！（練習ミス回数: 1 回）",
      message: "お疲れさまでした。「最初から」ボタンでもう一度試せます。",
      hotspot: "hidden",
    });
    expect(opened.errors).toEqual([]);
    await opened.page.close();
  });

  it("says so when the guide has no step to show", async () => {
    const opened = await open({ "/demo.html": read("empty.html") }, "http://demo.test/demo.html");
    expect((await look(opened.frame)).label).toBe("表示できるステップがありません");
    expect(opened.errors).toEqual([]);
    await opened.page.close();
  });

  it("opened outside an LMS, a package works as the plain demo in practice mode", async () => {
    const opened = await open({ "/index.html": read("scorm_2004.html") }, "http://course.test/index.html");
    expect(await look(opened.frame)).toEqual({
      label: STEP_1,
      message: PRACTICE_HINT,
      modeButton: TO_GUIDE,
      stage: "stage practice",
      hotspot: `hotspot ${BOX_1}`,
    });
    await click(opened, "hotspot");
    expect((await look(opened.frame)).label).toBe(STEP_3);
    expect(opened.errors).toEqual([]);
    await opened.page.close();
  });

  // Two misses over two steps: a score of 50, below the pass mark of 60. The results are set and
  // committed when the last step is passed; the session ends once, when the learner leaves.
  it.each([
    [
      "scorm_2004.html",
      [
        "API_1484_11 Initialize ",
        "API_1484_11 SetValue cmi.score.raw 50",
        "API_1484_11 SetValue cmi.score.min 0",
        "API_1484_11 SetValue cmi.score.max 100",
        "API_1484_11 SetValue cmi.score.scaled 0.5",
        "API_1484_11 SetValue cmi.completion_status completed",
        "API_1484_11 SetValue cmi.success_status failed",
        "API_1484_11 Commit ",
        "API_1484_11 Terminate ",
      ],
    ],
    [
      "scorm_1_2.html",
      [
        "API LMSInitialize ",
        "API LMSSetValue cmi.core.score.raw 50",
        "API LMSSetValue cmi.core.lesson_status completed",
        "API LMSCommit ",
        "API LMSFinish ",
      ],
    ],
  ])(
    "%s plays in the SCORM run-time of the LMS frame above: results, commit, one end at leaving",
    async (name, expected) => {
      const opened = await open({ "/": LMS_PAGE, "/course/index.html": read(name) }, "http://lms.test/");
      const calls = () => lmsCalls(opened.page);
      expect(await calls()).toEqual(expected.slice(0, 1));
      expect((await look(opened.frame)).stage).toBe("stage practice");
      await click(opened, "stage corner");
      await click(opened, "stage corner");
      await click(opened, "hotspot");
      expect(await calls()).toEqual(expected.slice(0, 1));
      await click(opened, "hotspot");
      expect((await look(opened.frame)).label).toBe("完了しました！（練習ミス回数: 2 回）");
      expect(await calls()).toEqual(expected.slice(0, -1));
      await leaveCourse(opened.page);
      expect(await calls()).toEqual(expected);
      expect(await lmsErrors(opened.page)).toEqual([]);
      expect(opened.errors).toEqual([]);
      await opened.page.close();
    },
  );

  it.each([
    ["scorm_2004.html", ["API_1484_11 Initialize ", "API_1484_11 Terminate "]],
    ["scorm_1_2.html", ["API LMSInitialize ", "API LMSFinish "]],
  ])("%s left before the last step ends its session without results", async (name, expected) => {
    const opened = await open({ "/": LMS_PAGE, "/course/index.html": read(name) }, "http://lms.test/");
    await click(opened, "hotspot");
    await leaveCourse(opened.page);
    expect(await lmsCalls(opened.page)).toEqual(expected);
    expect(await lmsErrors(opened.page)).toEqual([]);
    await opened.page.close();
  });
});
