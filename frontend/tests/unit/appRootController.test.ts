import { createHash } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppRootController, SAVE_FAILED_PREFIX, TOKEN_REQUIRED } from "../../src/appRootController";
import { makeSampleGuides, samplePolicy, startingSettings } from "../../src/backend/mockSamples";
import { SAVE_TIMING } from "../../src/guideSaver";
import { createHistory } from "../../src/history";
import type { BackendApi } from "../../src/backend/api";
import type { GuideDocument, RecordingStatus, StepItem } from "../../src/types";
import { rejectWith, scriptedBackend } from "./scriptedBackend";

const guide = makeSampleGuides()[0];
const CREDITS = [{ name: "React", license: "MIT", purpose: "UI Framework" }];
const RECORDING: RecordingStatus = {
  state: "recording",
  guideId: guide.guideId,
  mode: "how_to",
  elapsedSeconds: 0,
  stepCount: 0,
};
const TARGETS = { displays: [], windows: [] };
const SCOPE = { kind: "full_screen", displayId: "display-1" } as const;

function startScript(overrides: Partial<Record<keyof BackendApi, unknown>> = {}) {
  return {
    getAppInitState: { initialized: true, locked: false, hasPendingRecoverySession: false },
    completeInitialSetup: { recoveryKey: "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF" },
    getRuntimeModeInfo: { isPortable: true, vaultPath: "/v" },
    consumePendingDeepLink: null,
    getSettings: startingSettings(),
    getEnforcedPolicy: samplePolicy(),
    getThirdPartyLicenses: CREDITS,
    listGuides: [],
    ...overrides,
  };
}

/** A controller with `document` open in the editor. */
function withOpenGuide(script: Partial<Record<keyof BackendApi, unknown>>, document: GuideDocument = guide) {
  const backend = scriptedBackend(script);
  const controller = new AppRootController(backend.api);
  controller.store.update({ history: createHistory(document) });
  return { controller, ...backend };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.useRealTimers();
});

describe("start-up", () => {
  it("at the first start sets the vault up, shows the key, loads the five together, then the list", async () => {
    const { api, methods } = scriptedBackend(
      startScript({
        getAppInitState: { initialized: false, locked: false, hasPendingRecoverySession: false },
        consumePendingDeepLink: { ticketNumber: "" },
      }),
    );
    const controller = new AppRootController(api);
    await controller.start();
    await controller.start();
    expect(methods()).toEqual([
      "getAppInitState",
      "completeInitialSetup",
      "getRuntimeModeInfo",
      "consumePendingDeepLink",
      "getSettings",
      "getEnforcedPolicy",
      "getThirdPartyLicenses",
      "listGuides",
    ]);
    expect(controller.store.get()).toMatchObject({
      recoveryKey: "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF",
      deepLinkTicket: "",
      isPortable: true,
      settings: startingSettings(),
      credits: CREDITS,
    });
  });

  it("on a set-up library asks for no set-up, and one failed call of the five discards all five", async () => {
    const { api, methods } = scriptedBackend(startScript({ getEnforcedPolicy: rejectWith("x") }));
    const controller = new AppRootController(api);
    await controller.start();
    expect(methods()).not.toContain("completeInitialSetup");
    expect(methods()).not.toContain("listGuides");
    expect(controller.store.get()).toMatchObject({ recoveryKey: null, settings: null, policy: null, credits: [] });
    expect(controller.guideLanguage).toBe("ja-JP");
  });

  it("shows the recovery key even when the later calls fail", async () => {
    const { api } = scriptedBackend(
      startScript({
        getAppInitState: { initialized: false, locked: false, hasPendingRecoverySession: false },
        getSettings: rejectWith("x"),
      }),
    );
    const controller = new AppRootController(api);
    await controller.start();
    expect(controller.store.get().recoveryKey).toBe("AAAA-BBBB-CCCC-DDDD-EEEE-FFFF");
  });
});

describe("the recording event", () => {
  it("replaces the step count of a running recording and leaves the idle status alone", () => {
    const controller = new AppRootController(scriptedBackend({}).api);
    controller.onStepRecorded({ guideId: "g", stepId: "s", totalSteps: 3 });
    expect(controller.store.get().recordingStatus.stepCount).toBe(0);
    controller.store.update({ recordingStatus: { ...RECORDING, state: "paused" } });
    controller.onStepRecorded({ guideId: "g", stepId: "s", totalSteps: 3 });
    expect(controller.store.get().recordingStatus).toEqual({ ...RECORDING, state: "paused", stepCount: 3 });
  });
});

describe("recording from the scope dialog", () => {
  const created = { ...guide, guideId: "new-guide", metadata: { ...guide.metadata, ticketNumber: null } };

  it.each([
    ["INC-1", "problem_report", "障害報告 (INC-1)", true],
    ["", "problem_report", "新しい障害報告", false],
    [null, "how_to", "新しい操作手順書", false],
  ] as const)("ticket %j, mode %s creates %s", async (ticket, mode, title, saved) => {
    const { api, calls, methods } = scriptedBackend({
      listCaptureTargets: TARGETS,
      createGuide: created,
      saveGuide: { updatedAt: "t" },
      startRecording: RECORDING,
    });
    const controller = new AppRootController(api);
    controller.store.update({ settings: { ...startingSettings(), guideLanguage: "de-DE" } });
    await controller.openScopeDialog(mode, ticket);
    const starting = controller.startRecordingFromScope(SCOPE);
    expect(controller.store.get().scopeRequest).toBeNull();
    await starting;

    expect(methods()).toEqual(["listCaptureTargets", "createGuide", ...(saved ? ["saveGuide"] : []), "startRecording"]);
    expect(calls[1].args).toEqual([{ title, mode, language: "de-DE" }]);
    if (saved) expect((calls[2].args[0] as GuideDocument).metadata.ticketNumber).toBe(ticket);
    expect(calls.at(-1)!.args).toEqual(["new-guide", SCOPE, mode]);
    expect(controller.store.get().recordingStatus).toEqual(RECORDING);
  });

  it("a confirmed deep link only opens the scope dialog; cancelling it starts nothing", async () => {
    const { api, methods } = scriptedBackend({ listCaptureTargets: TARGETS });
    const controller = new AppRootController(api);
    controller.store.update({ deepLinkTicket: "INC-9" });
    controller.cancelDeepLink();
    await controller.confirmDeepLink();
    expect(methods()).toEqual([]);

    controller.store.update({ deepLinkTicket: "INC-9" });
    await controller.confirmDeepLink();
    expect(methods()).toEqual(["listCaptureTargets"]);
    expect(controller.store.get()).toMatchObject({
      deepLinkTicket: null,
      scopeRequest: { mode: "problem_report", targets: TARGETS, presetTicket: "INC-9" },
    });
  });

  it("keeps the open guide read-only while steps are recorded into it and reopens it after the stop", async () => {
    const textInput: StepItem = {
      ...(guide.items.find((item) => item.type === "step") as StepItem),
      id: "typed",
      action: { type: "text_input", timestamp: "t", keys: null, point: null, endPoint: null },
    };
    const recorded = { ...guide, items: [...guide.items, textInput] };
    const { controller, calls, methods } = withOpenGuide({
      saveGuide: { updatedAt: "t" },
      listCaptureTargets: TARGETS,
      startRecording: RECORDING,
      stopRecording: { guideId: guide.guideId, recordedSteps: 1 },
      listGuides: [],
      getGuide: recorded,
    });
    await controller.addStepsToOpenGuide();
    await controller.startRecordingFromScope(SCOPE);
    expect(controller.isOpenGuideRecording()).toBe(true);
    controller.updateDocument({ ...guide, items: [] });
    controller.undo();
    expect(controller.store.get().history!.present).toBe(guide);

    await controller.finishRecording();
    expect(methods()).toEqual([
      "saveGuide",
      "listCaptureTargets",
      "startRecording",
      "stopRecording",
      "listGuides",
      "getGuide",
    ]);
    expect(controller.store.get()).toMatchObject({ recordingStatus: { state: "idle" }, textInputReviewOpen: true });
    expect(controller.store.get().history).toEqual(createHistory(recorded));

    // A typed step removed in the review leaves the stored guide without waiting for the edits to pause.
    controller.removeTextInputStep("typed");
    await flush();
    expect(calls.at(-1)).toEqual({ method: "saveGuide", args: [guide] });
  });
});

describe("edits and saves", () => {
  it("stores the edits once they pause, nothing on undo, what waits on going back, and shows a failed save", async () => {
    vi.useFakeTimers();
    const edited = { ...guide, items: guide.items.slice(1) };
    const { controller, calls, methods } = withOpenGuide({
      saveGuide: rejectWith("ロックされています"),
      listGuides: [],
    });
    controller.updateDocument(edited);
    expect(controller.store.get().history!.present).toBe(edited);
    await vi.advanceTimersByTimeAsync(SAVE_TIMING.pauseMs);
    expect(calls).toEqual([{ method: "saveGuide", args: [edited] }]);
    expect(controller.store.get().saveFailure).toBe(SAVE_FAILED_PREFIX + "ロックされています");

    controller.undo();
    await vi.advanceTimersByTimeAsync(SAVE_TIMING.maxWaitMs);
    expect(methods()).toEqual(["saveGuide"]);
    // Back to the library with an edit waiting: it is stored before the list is loaded.
    const again = { ...guide, items: guide.items.slice(2) };
    controller.updateDocument(again);
    controller.backToLibrary();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.slice(1)).toEqual([
      { method: "saveGuide", args: [again] },
      { method: "listGuides", args: [] },
    ]);
  });

  it("stores what waits, one save at a time, before a retake", async () => {
    const answers: (() => void)[] = [];
    const { controller, methods, calls } = withOpenGuide({
      saveGuide: () => new Promise((resolve) => answers.push(() => resolve({ updatedAt: "t" }))),
      retakeStepCapture: {},
      getGuide: guide,
    });
    const first = { ...guide, items: guide.items.slice(1) };
    const second = { ...guide, items: guide.items.slice(2) };
    controller.updateDocument(first);
    void controller.flushSaves();
    controller.updateDocument(second);
    const retaken = controller.retakeStep("step-1", "cap-1");
    await flush();
    expect(calls).toEqual([{ method: "saveGuide", args: [first] }]);
    answers.shift()!();
    await flush();
    expect(calls.map((call) => call.args[0])).toEqual([first, second]);
    answers.shift()!();
    await retaken;
    expect(methods()).toEqual(["saveGuide", "saveGuide", "retakeStepCapture", "getGuide"]);
  });

  // The back end's shots are base64 PNGs; the demonstration back end's are percent-encoded drawings.
  const png = Buffer.from("89504e470d0a1a0a0000000d49484452", "hex");
  const svg = '<svg xmlns="http://www.w3.org/2000/svg"><text>設定 100%</text></svg>';
  const pictures: [string, string, Buffer][] = [
    ["a PNG in base64", `data:image/png;base64,${png.toString("base64")}`, png],
    ["a percent-encoded drawing", `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`, Buffer.from(svg)],
  ];
  it.each(pictures)(
    "adds a single shot of %s as a step carrying the digest of its picture",
    async (_, imageDataUrl, bytes) => {
      const shot = { captureId: "single-1", imageDataUrl, width: 4, height: 3 };
      const { controller, calls } = withOpenGuide({ saveGuide: { updatedAt: "t" } });
      controller.store.update({ singleShot: shot });
      expect(controller.shotAddBlocker()).toBeNull();
      await controller.addShotToOpenGuide(new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 6)));
      await controller.flushSaves();

      const saved = calls[0].args[0] as GuideDocument;
      const step = saved.items.at(-1) as StepItem;
      expect(step).toMatchObject({
        id: `step-single-${Date.UTC(2026, 0, 2, 3, 4, 5, 6).toString(36)}`,
        action: { type: "manual", timestamp: "2026-01-02T03:04:05.006Z" },
        text: { [guide.sourceLanguage]: { instruction: "撮影した画面を確認します。", edited: true } },
      });
      expect(step.captures[0]).toMatchObject({
        imageFile: "images/single-1.png",
        sha256: createHash("sha256").update(bytes).digest("hex"),
        width: 4,
        height: 3,
      });
      expect(controller.store.get().singleShot).toBeNull();
    },
  );

  // The panel offers no add then; a call that comes all the same must not throw the shot away.
  const SHOT = { captureId: "c", imageDataUrl: "data:image/png;base64,", width: 1, height: 1 };
  const blocked: [string, () => AppRootController, string][] = [
    ["no guide is open", () => new AppRootController(scriptedBackend({}).api), "手順書を編集中のときに追加できます"],
    [
      "a recording adds steps to the open guide",
      () => {
        const { controller } = withOpenGuide({});
        controller.store.update({ recordingStatus: RECORDING });
        return controller;
      },
      "記録中の手順書には追加できません",
    ],
  ];
  it.each(blocked)("keeps the shot panel and adds nothing while %s", async (_, make, reason) => {
    const controller = make();
    controller.store.update({ singleShot: SHOT });
    expect(controller.shotAddBlocker()).toBe(reason);
    const before = controller.store.get().history;
    await controller.addShotToOpenGuide();
    expect(controller.store.get().history).toBe(before);
    expect(controller.store.get().singleShot).toBe(SHOT);
  });
});

describe("the privacy check", () => {
  const SCAN = { guideId: guide.guideId, findings: [], warnings: [] };
  /** A controller whose scans wait until `answer` is called with the result or a failure. */
  function scanOnCall() {
    const answers: ((outcome: typeof SCAN | Error) => void)[] = [];
    const opened = withOpenGuide({
      saveGuide: { updatedAt: "t" },
      scanGuidePrivacy: () =>
        new Promise((resolve, reject) => answers.push((o) => (o instanceof Error ? reject(o) : resolve(o)))),
    });
    return { ...opened, answer: (outcome: typeof SCAN | Error) => answers.shift()!(outcome) };
  }
  const shown = (controller: AppRootController) => {
    const { privacyCheckOpen, privacyScan, privacyScansRunning } = controller.store.get();
    return { privacyCheckOpen, privacyScan, scanning: privacyScansRunning > 0 };
  };

  it("opens at once, busy, and shows the result when the scan answers", async () => {
    const { controller, answer, methods } = scanOnCall();
    const opening = controller.openPrivacyCheck();
    expect(shown(controller)).toEqual({ privacyCheckOpen: true, privacyScan: null, scanning: false });
    await flush();
    expect(methods()).toEqual(["saveGuide", "scanGuidePrivacy"]);
    expect(shown(controller)).toEqual({ privacyCheckOpen: true, privacyScan: null, scanning: true });
    await controller.openPrivacyCheck();
    expect(methods()).toHaveLength(2);
    answer(SCAN);
    await opening;
    expect(shown(controller)).toEqual({ privacyCheckOpen: true, privacyScan: SCAN, scanning: false });
  });

  it("keeps the progress its running scan tells, and no other", async () => {
    const { controller, answer } = scanOnCall();
    const progress = (guideId: string, checkedPictures: number) => ({ guideId, checkedPictures, totalPictures: 45 });
    controller.onPrivacyScanProgress(progress(guide.guideId, 1));
    expect(controller.store.get().privacyScanProgress).toBeNull();
    const opening = controller.openPrivacyCheck();
    await flush();
    controller.onPrivacyScanProgress(progress(guide.guideId, 3));
    controller.onPrivacyScanProgress(progress("guide-other", 9));
    expect(controller.store.get().privacyScanProgress).toEqual(progress(guide.guideId, 3));
    answer(SCAN);
    await opening;
    controller.onPrivacyScanProgress(progress(guide.guideId, 45));
    expect(controller.store.get().privacyScanProgress).toEqual(progress(guide.guideId, 3));
    controller.closePrivacyCheck();
    expect(controller.store.get().privacyScanProgress).toBeNull();
  });

  it("stays closed when cancelled before the scan answers, and closes when the first scan fails", async () => {
    const { controller, answer } = scanOnCall();
    const cancelled = controller.openPrivacyCheck();
    await flush();
    controller.closePrivacyCheck();
    answer(SCAN);
    await cancelled;
    expect(shown(controller)).toEqual({ privacyCheckOpen: false, privacyScan: null, scanning: false });

    const failed = controller.openPrivacyCheck();
    await flush();
    answer(new Error("scan"));
    await expect(failed).rejects.toThrow("scan");
    expect(shown(controller)).toEqual({ privacyCheckOpen: false, privacyScan: null, scanning: false });
  });
});

describe("export", () => {
  it("refuses without a token and saves a changed author before exporting", async () => {
    const { controller, calls, methods } = withOpenGuide({
      saveGuide: { updatedAt: "t" },
      exportGuide: { outputPath: "/home/u/Documents/Zentrovale_Exports/x.pdf", fileSizeBytes: 1 },
    });
    await expect(controller.executeExport("pdf", { includeCheckboxes: false })).rejects.toBe(TOKEN_REQUIRED);

    controller.store.update({ privacyToken: "prv-1" });
    for (const author of ["", guide.metadata.author])
      await controller.executeExport("pdf", { includeCheckboxes: false, author });
    expect(methods()).toEqual(["exportGuide", "exportGuide"]);

    const path = await controller.executeExport("pdf", { includeCheckboxes: false, author: "新しい作成者" });
    expect(path).toBe("/home/u/Documents/Zentrovale_Exports/x.pdf");
    expect(methods().slice(2)).toEqual(["saveGuide", "exportGuide"]);
    expect((calls[2].args[0] as GuideDocument).metadata.author).toBe("新しい作成者");
    expect(calls[3].args[0]).toMatchObject({
      outputPath: `Zentrovale_${guide.guideId}.pdf`,
      privacyCheckToken: "prv-1",
    });
  });
});

describe("imports", () => {
  it.each([
    ["zvale", "pw", "importZvaleFile", ["/p", "pw"]],
    ["zvale", "", "importZvaleFile", ["/p", undefined]],
    ["folder", "", "importImageFolder", ["/p", "画像フォルダ取り込み", "ja-JP"]],
    ["folder", "題", "importImageFolder", ["/p", "題", "ja-JP"]],
    ["psr", "ignored", "importPsrArchive", ["/p", "ja-JP"]],
  ] as const)("%s with %j calls %s and opens the guide", async (kind, second, method, args) => {
    const { api, calls } = scriptedBackend({ [method]: guide, listGuides: [] });
    const controller = new AppRootController(api);
    await controller.importIntoLibrary(kind, "/p", second);
    expect(calls).toEqual([
      { method, args },
      { method: "listGuides", args: [] },
    ]);
    expect(controller.store.get().history).toEqual(createHistory(guide));
  });
});
