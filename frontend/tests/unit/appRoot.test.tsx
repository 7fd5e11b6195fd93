// @vitest-environment jsdom
import { afterEach, expect, it } from "vitest";
import { AppRoot } from "../../src/AppRoot";
import { makeSampleGuides, samplePolicy, startingSettings } from "../../src/backend/mockSamples";
import type { GuideDocument } from "../../src/types";
import { button, cleanup, click, dialog, field, render, settle, type } from "./dom";
import { scriptedBackend } from "./scriptedBackend";

afterEach(cleanup);

const guide = makeSampleGuides()[0];
const listed = { guideId: guide.guideId, title: "VPN 接続手順", mode: "how_to", stepCount: 2, folder: "一般手順書", tags: [], createdAt: "", updatedAt: "" };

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
  render(<AppRoot api={scriptedBackend(startScript(false)).api} />);
  await settle();
  expect(dialog("初回起動と復旧キーの確認")?.textContent).toContain("AAAA-BBBB-CCCC-DDDD-EEEE-FFFF");
  expect(document.body.textContent).toContain("VPN 接続手順");
  click(field("復旧キーを安全な場所へ控えました"));
  click(button("Zentrovale を使い始める"));
  expect(dialog("初回起動と復旧キーの確認")).toBeNull();
});

it("opens the settings from the library and keeps what the back end returns", async () => {
  const backend = scriptedBackend(startScript(true));
  render(<AppRoot api={backend.api} />);
  await settle();
  click(button("設定を開く"));
  click(button("設定を保存する"));
  await settle();
  expect(dialog("アプリ設定")).toBeNull();
  expect(backend.methods().at(-1)).toBe("updateSettings");
});

it("opens a guide in the editor and saves each edit without waiting", async () => {
  const backend = scriptedBackend(startScript(true));
  render(<AppRoot api={backend.api} />);
  await settle();
  click(button("編集を開く"));
  await settle();
  const title = field("手順書タイトル");
  expect(title.closest("fieldset")!.disabled).toBe(false);
  type(title, "新しい題名");
  expect(backend.methods().slice(-2)).toEqual(["getGuide", "saveGuide"]);
  const saved = backend.calls.at(-1)!.args[0] as GuideDocument;
  expect(saved.metadata.title[saved.sourceLanguage]).toBe("新しい題名");
});
