// @vitest-environment jsdom
import { act } from "react";
import { afterEach, expect, it, vi } from "vitest";
import { AppRoot, loadDeferredParts } from "../../src/AppRoot";
import type { BackendApi } from "../../src/backend/api";
import { makeSampleGuides, samplePolicy, startingSettings } from "../../src/backend/mockSamples";
import type { GuideDocument } from "../../src/types";
import { step } from "./guideFixture";
import { button, buttons, cleanup, click, dialog, field, render, settle, type } from "./dom";
import { rejectWith, scriptedBackend } from "./scriptedBackend";

afterEach(cleanup);

/** Shows the root once its start-up has run and the scripts it fetches after the first screen are there. */
async function showRoot(api: BackendApi) {
  render(<AppRoot api={api} />);
  await settle();
  await act(loadDeferredParts);
}

const guide = makeSampleGuides()[0];
const listed = {
  guideId: guide.guideId,
  title: "VPN 接続手順",
  mode: "how_to",
  stepCount: 2,
  folder: "一般手順書",
  tags: [],
  createdAt: "",
  updatedAt: "",
};

function startScript(initialized: boolean) {
  return {
    getAppInitState: { initialized, locked: false, hasPendingRecoverySession: false },
    completeInitialSetup: { recoveryKey: "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF" },
    getRuntimeModeInfo: { isPortable: false, vaultPath: "/v" },
    consumePendingDeepLink: null,
    getSettings: startingSettings(),
    getEnforcedPolicy: samplePolicy(),
    getThirdPartyLicenses: [],
    listGuides: [listed],
    getGuide: guide,
    saveGuide: { updatedAt: "t" },
    updateSettings: (settings: unknown) => settings,
    startRecording: { state: "recording", guideId: guide.guideId, mode: "how_to", elapsedSeconds: 0, stepCount: 0 },
  };
}

it("shows the recovery key over the filled library until the user confirms it", async () => {
  await showRoot(scriptedBackend(startScript(false)).api);
  expect(dialog("初回起動と復旧キーの確認")?.textContent).toContain("AAAA-BBBB-CCCC-DDDD-EEEE-FFFF");
  expect(document.body.textContent).toContain("VPN 接続手順");
  click(field("復旧キーを安全な場所へ控えました"));
  click(button("Zentrovale を使い始める"));
  expect(dialog("初回起動と復旧キーの確認")).toBeNull();
});

it("opens the settings from the library and keeps what the back end returns", async () => {
  const backend = scriptedBackend(startScript(true));
  await showRoot(backend.api);
  click(button("設定を開く"));
  click(button("設定を保存する"));
  await settle();
  expect(dialog("アプリ設定")).toBeNull();
  expect(backend.methods().at(-1)).toBe("updateSettings");
});

/** The desktop shell's bridge as far as closing the window goes: `close` runs the kept work as the
 *  shell does and resolves once it has settled. */
function shellWindow() {
  const work = new Set<() => unknown>();
  const bridge = {
    beforeClose(added: () => unknown) {
      work.add(added);
      return () => void work.delete(added);
    },
  };
  Object.assign(window, { __ZENTROVALE_IPC__: bridge });
  return {
    close: () => Promise.allSettled([...work].map(async (w) => w())),
    remove: () => delete window.__ZENTROVALE_IPC__,
  };
}

it.each([
  ["the page is hidden", async () => void window.dispatchEvent(new Event("pagehide"))],
  ["the desktop window closes", async (close: () => Promise<unknown>) => void (await close())],
])("opens a guide in the editor and stores the edits that wait at once when %s", async (_, leave) => {
  const shell = shellWindow();
  const backend = scriptedBackend(startScript(true));
  await showRoot(backend.api);
  click(button("編集を開く"));
  await settle();
  const title = field("手順書タイトル");
  expect(title.closest("fieldset")!.disabled).toBe(false);
  type(title, "新しい題名");
  await act(() => leave(shell.close));
  shell.remove();
  expect(backend.methods().slice(-2)).toEqual(["getGuide", "saveGuide"]);
  const saved = backend.calls.at(-1)!.args[0] as GuideDocument;
  expect(saved.metadata.title[saved.sourceLanguage]).toBe("新しい題名");
});

it("opens the handbook manager with the policy's blocked formats, and the video import, from the library", async () => {
  const script = { ...startScript(true), getEnforcedPolicy: { ...samplePolicy(), blockedExportFormats: ["pdf"] } };
  await showRoot(scriptedBackend(script).api);
  click(button("ハンドブック"));
  await settle();
  click(button("新規ハンドブック作成"));
  const formats = document.querySelector<HTMLSelectElement>('select[aria-label="出力形式"]')!;
  expect([...formats.options].filter((o) => o.disabled).map((o) => o.value)).toEqual(["pdf"]);
  click(button("閉じる", dialog("ハンドブック管理")!));
  expect(dialog("ハンドブック管理")).toBeNull();

  click(button("動画から作成"));
  expect(field("作成する手順書のタイトル").value).toBe("動画から作成した手順書");
  click(button("閉じる", dialog("動画からの取り込み")!));
  expect(dialog("動画からの取り込み")).toBeNull();
});

it("shows the flowchart of the open guide, and reviews its typed text, removing a step as an edit", async () => {
  const typed = step("step-typed", {
    action: { type: "text_input", timestamp: "", keys: null, point: null, endPoint: null },
  });
  typed.text = { [guide.sourceLanguage]: { instruction: "社外秘123 と入力", edited: false } };
  const withTyped = { ...guide, items: [...guide.items, typed] };
  const backend = scriptedBackend({
    ...startScript(true),
    getGuide: withTyped,
    generateGuideFlowchartSvg: { svg: '<svg data-testid="drawn"></svg>', nodeCount: 4 },
  });
  await showRoot(backend.api);
  click(button("編集を開く"));
  await settle();

  click(button("流れ図"));
  await settle();
  expect(dialog("全体の流れ図プレビュー")?.textContent).toContain("要素数: 4");
  expect(dialog("全体の流れ図プレビュー")!.querySelector('[data-testid="drawn"]')).not.toBeNull();
  click(button("閉じる", dialog("全体の流れ図プレビュー")!));
  expect(dialog("全体の流れ図プレビュー")).toBeNull();

  click(button("入力文字確認"));
  const review = dialog("入力文字を含むステップの確認")!;
  expect(review.textContent).toContain("社外秘123 と入力");
  click(button("削除", review));
  expect(review.textContent).not.toContain("社外秘123 と入力");
  // Stored once the edits pause; the bound only ends a run that would never store it.
  await vi.waitFor(() => expect(backend.methods().at(-1)).toBe("saveGuide"), { timeout: 30_000 });
  const saved = backend.calls.at(-1)!;
  expect((saved.args[0] as GuideDocument).items.map((item) => item.id)).toEqual(guide.items.map((item) => item.id));
  click(button("確認を完了する"));
  expect(dialog("入力文字を含むステップの確認")).toBeNull();
});

it("keeps the shot panel's pinned view across shots while it is open, and starts afresh after closing", async () => {
  const shots = ["single-a", "single-b", "single-c"].map((captureId) => ({
    captureId,
    imageDataUrl: `data:image/png;base64,${btoa(captureId)}`,
    width: 4,
    height: 3,
  }));
  await showRoot(scriptedBackend({ ...startScript(true), captureSingleScreenshot: () => shots.shift() }).api);
  const panel = () => dialog("単発撮影クイック操作パネル");
  const shown = () => panel()!.querySelector("img")!.getAttribute("src");
  click(button("1枚だけ撮る"));
  await settle();
  click(button("ピン留め"));
  click(button("1枚だけ撮る"));
  await settle();
  expect(shown()).toBe(`data:image/png;base64,${btoa("single-b")}`);
  expect(buttons("ピン解除")).toHaveLength(1);
  click(button("パネルを閉じる"));
  expect(panel()).toBeNull();
  click(button("1枚だけ撮る"));
  await settle();
  expect(buttons("ピン留め")).toHaveLength(1);
});

it("adds steps to the open guide through the scope dialog, with the editor locked until the recording stops", async () => {
  const targets = {
    displays: [{ id: "display-1", x: 0, y: 0, width: 800, height: 600, scale: 1, primary: true }],
    windows: [],
  };
  const backend = scriptedBackend({
    ...startScript(true),
    listCaptureTargets: targets,
    stopRecording: { guideId: guide.guideId, recordedSteps: 0 },
    pauseRecording: { ...startScript(true).startRecording, state: "paused" },
  });
  await showRoot(backend.api);
  click(button("編集を開く"));
  await settle();
  click(button("ステップを追加（画面を選んで録画）"));
  await settle();
  const scope = dialog("撮影する範囲を選ぶ")!;
  expect(scope.textContent).toContain("撮影範囲を選ぶ（ステップを追加）");
  click(button("この範囲で開始する", scope));
  await settle();
  expect(dialog("撮影する範囲を選ぶ")).toBeNull();
  const start = backend.calls.find((call) => call.method === "startRecording")!;
  expect(start.args).toEqual([guide.guideId, { kind: "full_screen", displayId: "display-1" }, guide.mode]);
  expect(field("手順書タイトル").closest("fieldset")!.disabled).toBe(true);

  const controls = () => document.querySelector('[role="status"][aria-label="操作を記録中です"]');
  click(button("一時停止"));
  await settle();
  expect(controls()!.textContent).toContain("一時停止中");
  click(button("記録を終了"));
  await settle();
  expect(controls()).toBeNull();
  expect(field("手順書タイトル").closest("fieldset")!.disabled).toBe(false);
});

it("shows why a recording or capture did not start at the top of the screen it was started from, until closed", async () => {
  const refusal = "記録と画面キャプチャには X11 セッションが必要です（Wayland では利用できません）。";
  const refused = rejectWith(refusal);
  const backend = scriptedBackend({
    ...startScript(true),
    listCaptureTargets: refused,
    captureSingleScreenshot: refused,
    captureScrollingScreenshot: refused,
    retakeStepCapture: refused,
  });
  await showRoot(backend.api);
  const alert = () => document.querySelector('[role="alert"]');
  const expectRefusalAfter = async (label: string) => {
    click(button(label));
    await settle();
    expect(alert()?.textContent, label).toBe(refusal);
    click(button("閉じる", alert()!));
    expect(alert(), label).toBeNull();
  };
  for (const label of ["手順を記録する", "問題を報告（IT障害）", "1枚だけ撮る"]) await expectRefusalAfter(label);
  click(button("編集を開く"));
  await settle();
  for (const label of ["ステップを追加（画面を選んで録画）", "1枚撮影", "スクロール撮影"])
    await expectRefusalAfter(label);
  click(document.querySelectorAll("aside li > [role=button]")[1]);
  await expectRefusalAfter("この1枚を撮り直す");
  expect(dialog("撮影する範囲を選ぶ")).toBeNull();
});
