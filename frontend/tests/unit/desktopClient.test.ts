// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BackendApi } from "../../src/backend/api";
import { DesktopBackendClient } from "../../src/backend/desktopClient";
import { listen } from "../../src/shell/event";
import type { CaptureScope, GuideDocument } from "../../src/types";
import { FakeBridge } from "./bridgeFake";

const scope: CaptureScope = { kind: "full_screen", displayId: "display-1" };
const rect = { x: 1, y: 2, w: 3, h: 4 };
const guide = { guideId: "g" } as GuideDocument;
const handbook = { handbookId: "h" } as never;
const settings = { uiLanguage: "ja-JP" } as never;
const options = { includeCheckboxes: true };

// Each method, how a caller calls it, and the command and JSON arguments that must reach the shell.
const calls: [string, (api: BackendApi) => Promise<unknown>, string, object][] = [
  ["loadImageUrl", (b) => b.loadImageUrl("images/a.png"), "get_capture_image_data_url", { imageFile: "images/a.png" }],
  ["getAppInitState", (b) => b.getAppInitState(), "get_app_init_state", {}],
  ["getRuntimeModeInfo", (b) => b.getRuntimeModeInfo(), "get_runtime_mode_info", {}],
  ["completeInitialSetup", (b) => b.completeInitialSetup(), "complete_initial_setup", {}],
  ["listGuides without a filter", (b) => b.listGuides(), "list_guides", {}],
  ["listGuides with a filter", (b) => b.listGuides({ tag: "VPN" }), "list_guides", { tag: "VPN" }],
  ["getGuide", (b) => b.getGuide("g"), "get_guide", { guideId: "g" }],
  [
    "createGuide",
    (b) => b.createGuide({ title: "t", mode: "how_to", language: "ja-JP" }),
    "create_guide",
    { title: "t", mode: "how_to", language: "ja-JP" },
  ],
  ["saveGuide", (b) => b.saveGuide(guide), "save_guide", { guide }],
  ["deleteGuide", (b) => b.deleteGuide("g"), "delete_guide", { guideId: "g" }],
  ["searchGuides", (b) => b.searchGuides("vpn"), "search_guides", { query: "vpn" }],
  ["listGuideRevisions", (b) => b.listGuideRevisions("g"), "list_guide_revisions", { guideId: "g" }],
  [
    "restoreGuideRevision",
    (b) => b.restoreGuideRevision("g", "r"),
    "restore_guide_revision",
    { guideId: "g", revisionId: "r" },
  ],
  ["checkPendingRecoverySession", (b) => b.checkPendingRecoverySession(), "check_pending_recovery_session", {}],
  ["restoreRecoverySession", (b) => b.restoreRecoverySession(), "restore_recovery_session", {}],
  ["discardRecoverySession", (b) => b.discardRecoverySession(), "discard_recovery_session", {}],
  ["listCaptureTargets", (b) => b.listCaptureTargets(), "list_capture_targets", {}],
  ["showCapturePreviewBorder", (b) => b.showCapturePreviewBorder(rect), "show_capture_preview_border", { rect }],
  ["hideCapturePreviewBorder", (b) => b.hideCapturePreviewBorder(), "hide_capture_preview_border", {}],
  ["selectRegionInteractive", (b) => b.selectRegionInteractive(), "select_region_interactive", {}],
  [
    "startRecording",
    (b) => b.startRecording("g", scope, "qa_bug"),
    "start_recording",
    { guideId: "g", scope, mode: "qa_bug" },
  ],
  ["pauseRecording", (b) => b.pauseRecording(), "pause_recording", {}],
  ["resumeRecording", (b) => b.resumeRecording(), "resume_recording", {}],
  ["stopRecording", (b) => b.stopRecording(), "stop_recording", {}],
  [
    "retakeStepCapture",
    (b) => b.retakeStepCapture({ guideId: "g", stepId: "s", captureId: "c", scope, keepAnnotations: true }),
    "retake_step_capture",
    { guideId: "g", stepId: "s", captureId: "c", scope, keepAnnotations: true },
  ],
  ["captureSingleScreenshot", (b) => b.captureSingleScreenshot(scope), "capture_single_screenshot", { scope }],
  [
    "captureScrollingScreenshot",
    (b) => b.captureScrollingScreenshot(scope, 3),
    "capture_scrolling_screenshot",
    { scope, maxScrolls: 3 },
  ],
  ["setDesktopCleanMode", (b) => b.setDesktopCleanMode(true), "set_desktop_clean_mode", { hideIcons: true }],
  ["extractTextFromCapture", (b) => b.extractTextFromCapture("i"), "extract_text_from_capture", { imageFile: "i" }],
  ["scanGuidePrivacy", (b) => b.scanGuidePrivacy("g"), "scan_guide_privacy", { guideId: "g" }],
  [
    "applyPrivacyMask",
    (b) => b.applyPrivacyMask("g", "c", ["f1", "f2"]),
    "apply_privacy_mask",
    { guideId: "g", captureId: "c", findingIds: ["f1", "f2"] },
  ],
  [
    "ignorePrivacyFinding",
    (b) => b.ignorePrivacyFinding("g", "c", "f"),
    "ignore_privacy_finding",
    { guideId: "g", captureId: "c", findingId: "f" },
  ],
  [
    "issuePrivacyCheckToken",
    (b) => b.issuePrivacyCheckToken("g", true),
    "issue_privacy_check_token",
    { guideId: "g", acknowledgeWarnings: true },
  ],
  [
    "exportGuide",
    (b) => b.exportGuide({ guideId: "g", format: "pdf", outputPath: "", options, privacyCheckToken: "t" }),
    "export_guide",
    { guideId: "g", format: "pdf", outputPath: "", options, privacyCheckToken: "t" },
  ],
  ["openExportFolder", (b) => b.openExportFolder("/tmp/x"), "open_export_folder", { path: "/tmp/x" }],
  [
    "copyStepsToClipboard",
    (b) => b.copyStepsToClipboard({ guideId: "g", stepIds: ["s"], format: "html", privacyCheckToken: "t" }),
    "copy_steps_to_clipboard",
    { guideId: "g", stepIds: ["s"], format: "html", privacyCheckToken: "t" },
  ],
  [
    "importZvaleFile without a password",
    (b) => b.importZvaleFile("a.zvale"),
    "import_zvale_file",
    { filePath: "a.zvale" },
  ],
  [
    "importZvaleFile with a password",
    (b) => b.importZvaleFile("a.zvale", "pw"),
    "import_zvale_file",
    { filePath: "a.zvale", password: "pw" },
  ],
  [
    "importImageFolder",
    (b) => b.importImageFolder("/p", "t", "en-US"),
    "import_image_folder_cmd",
    { folderPath: "/p", title: "t", language: "en-US" },
  ],
  [
    "importPsrArchive",
    (b) => b.importPsrArchive("a.zip", "ja-JP"),
    "import_psr_archive_cmd",
    { filePath: "a.zip", language: "ja-JP" },
  ],
  ["collectWindowsEventLogs", (b) => b.collectWindowsEventLogs(), "collect_windows_event_logs", {}],
  ["registerUrlScheme", (b) => b.registerUrlScheme(), "register_url_scheme", {}],
  ["consumePendingDeepLink", (b) => b.consumePendingDeepLink(), "consume_pending_deep_link", {}],
  ["generateOfflineQrSvg", (b) => b.generateOfflineQrSvg("x"), "generate_offline_qr_svg", { text: "x" }],
  ["getSettings", (b) => b.getSettings(), "get_settings", {}],
  ["updateSettings", (b) => b.updateSettings(settings), "update_settings", { settings }],
  ["getEnforcedPolicy", (b) => b.getEnforcedPolicy(), "get_enforced_policy", {}],
  ["getThirdPartyLicenses", (b) => b.getThirdPartyLicenses(), "get_third_party_licenses", {}],
  ["listHandbooks", (b) => b.listHandbooks(), "list_handbooks", {}],
  ["getHandbook", (b) => b.getHandbook("h"), "get_handbook", { handbookId: "h" }],
  ["saveHandbook", (b) => b.saveHandbook(handbook), "save_handbook", { handbook }],
  ["deleteHandbook", (b) => b.deleteHandbook("h"), "delete_handbook", { handbookId: "h" }],
  [
    "issueHandbookPrivacyToken",
    (b) => b.issueHandbookPrivacyToken("h", true),
    "issue_handbook_privacy_token",
    { handbookId: "h", acknowledgeWarnings: true },
  ],
  [
    "exportHandbook",
    (b) =>
      b.exportHandbook({
        handbookId: "h",
        format: "pdf",
        outputPath: "o",
        includeCheckboxes: false,
        privacyCheckToken: "t",
      }),
    "export_handbook",
    { handbookId: "h", format: "pdf", outputPath: "o", includeCheckboxes: false, privacyCheckToken: "t" },
  ],
  [
    "generateGuideFlowchartSvg",
    (b) => b.generateGuideFlowchartSvg("g"),
    "generate_guide_flowchart_svg",
    { guideId: "g" },
  ],
  [
    "exportXliff",
    (b) => b.exportXliff({ guideId: "g", targetLanguage: "en-US", outputPath: "o", privacyCheckToken: "t" }),
    "export_xliff",
    { guideId: "g", targetLanguage: "en-US", outputPath: "o", privacyCheckToken: "t" },
  ],
  ["importXliff", (b) => b.importXliff("g", "f.xlf"), "import_xliff", { guideId: "g", filePath: "f.xlf" }],
  [
    "exportMultilingualBundle",
    (b) =>
      b.exportMultilingualBundle({
        guideId: "g",
        format: "html",
        languages: ["ja-JP"],
        outputDir: "d",
        options,
        privacyCheckToken: "t",
      }),
    "export_multilingual_bundle",
    { guideId: "g", format: "html", languages: ["ja-JP"], outputDir: "d", options, privacyCheckToken: "t" },
  ],
  [
    "extractVideoSceneCandidates without a threshold",
    (b) => b.extractVideoSceneCandidates("v.mp4"),
    "extract_video_scene_candidates",
    { filePath: "v.mp4" },
  ],
  [
    "importVideoFramesAsGuide",
    (b) => b.importVideoFramesAsGuide({ title: "t", language: "ja-JP", candidates: [] }),
    "import_video_frames_as_guide",
    { title: "t", language: "ja-JP", candidates: [] },
  ],
];

let bridge: FakeBridge;

beforeEach(() => {
  bridge = new FakeBridge();
  window.__ZENTROVALE_IPC__ = bridge;
});

afterEach(() => {
  delete window.__ZENTROVALE_IPC__;
});

describe("DesktopBackendClient", () => {
  it.each(calls)("%s sends its command with exactly its JSON arguments", async (_, call, cmd, args) => {
    await call(new DesktopBackendClient());
    expect(bridge.sent).toEqual([{ cmd, args }]);
  });

  it("answers with the parsed result unchanged", async () => {
    const dataUrl = "data:image/png;base64,iVBORw0KGgo=";
    bridge.answers.set("get_capture_image_data_url", dataUrl);
    bridge.answers.set("select_region_interactive", null);
    const client = new DesktopBackendClient();
    expect(await client.loadImageUrl("images/a.png")).toBe(dataUrl);
    expect(await client.selectRegionInteractive()).toBeNull();
  });

  it.each([
    ["a string", (message: string) => message],
    ["an error object", (message: string) => new Error(message)],
  ])("rejects with the back end's message as a plain string when the bridge rejects with %s", async (_, make) => {
    const message = "UNRESOLVED_PRIVACY_FINDINGS: 未処理の候補があります";
    bridge.failures.set("issue_privacy_check_token", make(message));
    await expect(new DesktopBackendClient().issuePrivacyCheckToken("g", true)).rejects.toBe(message);
  });

  it("rejects with a string when the bridge is missing", async () => {
    delete window.__ZENTROVALE_IPC__;
    await expect(new DesktopBackendClient().getSettings()).rejects.toBeTypeOf("string");
  });
});

describe("backend choice", () => {
  it.each([
    [true, true],
    [false, false],
  ])("with a bridge present: %s, the page talks to the desktop shell: %s", async (withBridge, desktop) => {
    if (!withBridge) delete window.__ZENTROVALE_IPC__;
    vi.resetModules();
    const { backend } = await import("../../src/backend");
    expect(backend.isDesktopShell()).toBe(desktop);
  });
});

describe("event module", () => {
  it("delivers the named event to the handler until the subscription ends", async () => {
    bridge.answers.set("event:listen", 7);
    const seen: unknown[] = [];
    const unlisten = await listen("capture://step-recorded", (event) => seen.push(event.payload));
    const [listenCall] = bridge.sent;
    expect(listenCall.cmd).toBe("event:listen");
    const handlerId = (listenCall.args as { handler: number }).handler;
    bridge.callbacks.get(handlerId)!({ event: "capture://step-recorded", payload: { totalSteps: 3 } });
    expect(seen).toEqual([{ totalSteps: 3 }]);

    await unlisten();
    expect(bridge.callbacks.has(handlerId)).toBe(false);
    expect(bridge.sent[1]).toEqual({ cmd: "event:unlisten", args: { event: "capture://step-recorded", eventId: 7 } });
  });

  it("drops the callback when the shell refuses the subscription", async () => {
    bridge.failures.set("event:listen", "refused");
    await expect(listen("x", () => undefined)).rejects.toBe("refused");
    expect(bridge.callbacks.size).toBe(0);
  });
});
