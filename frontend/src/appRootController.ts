// Every flow of the root that spans more than one screen: start-up, the recording event, recording,
// shots, imports, the privacy check and export, the deep link, settings, and the edit history of the
// open guide with its saves. Screens call these handlers; only the root talks to the back end for them.
import { failureMessage, type BackendApi } from "./backend/api";
import { SHOT_TEXT } from "./capture/captureTexts";
import { dataUrlContent } from "./dataUrl";
import { defaultExportFileName } from "./exportFormats";
import { GuideSaver, SAVE_TIMING, type SaveTiming } from "./guideSaver";
import { createHistory, pushHistory, redoHistory, undoHistory } from "./history";
import { IDLE_STATUS, RootStore, type RootState, type ScopeRequest } from "./rootStore";
import type {
  AppSettings,
  CaptureImageResult,
  CaptureScope,
  ExportOptions,
  GuideDocument,
  GuideItem,
  GuideMode,
  ImportKind,
  PrivacyScanProgress,
  StepItem,
  StepRecordedPayload,
} from "./types";

export const DEFAULT_GUIDE_LANGUAGE = "ja-JP";
export const TOKEN_REQUIRED = "プライバシー確認トークンが必要です。";
export const SAVE_FAILED_PREFIX = "保存に失敗しました: ";
const FOLDER_IMPORT_TITLE = "画像フォルダ取り込み";
const NEW_PROBLEM_REPORT_TITLE = "新しい障害報告";
const NEW_HOW_TO_TITLE = "新しい操作手順書";
const SINGLE_SHOT_INSTRUCTION = "撮影した画面を確認します。";
const PRIMARY_DISPLAY_SCOPE: CaptureScope = { kind: "full_screen", displayId: "display-1" };
const SCROLLING_SHOT_MAX_SCROLLS = 5;

export function problemReportTitle(ticket: string): string {
  return `障害報告 (${ticket})`;
}

function isTextInputStep(item: GuideItem): item is StepItem {
  return item.type === "step" && item.action.type === "text_input";
}

/** The top-level steps made from typed text, in guide order: what the typed-text review lists. */
export function textInputSteps(document: GuideDocument): StepItem[] {
  return document.items.filter(isTextInputStep);
}

function topLevelSteps(document: GuideDocument): StepItem[] {
  return document.items.filter((item): item is StepItem => item.type === "step");
}

/** The SHA-256 of the picture in a data URL, as 64 lower-case hexadecimal digits. */
export async function dataUrlSha256(dataUrl: string): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", dataUrlContent(dataUrl).bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

export function singleShotStep(shot: CaptureImageResult, language: string, sha256: string, now: Date): StepItem {
  return {
    type: "step",
    id: `step-single-${now.getTime().toString(36)}`,
    action: { type: "manual", timestamp: now.toISOString(), keys: null, point: null, endPoint: null },
    target: null,
    text: { [language]: { instruction: SINGLE_SHOT_INSTRUCTION, edited: true } },
    expectedResult: null,
    notes: [],
    captures: [
      {
        id: shot.captureId,
        imageFile: `images/${shot.captureId}.png`,
        sha256,
        timing: "before_action",
        displayId: "display-1",
        width: shot.width,
        height: shot.height,
        crop: null,
        annotations: [],
        privacyFindings: [],
      },
    ],
  };
}

const ignore = () => undefined;

export class AppRootController {
  private starting: Promise<void> | null = null;
  /** Counts the openings of the privacy check, so that a scan knows whether its check is still shown. */
  private privacyCheck = 0;
  private readonly saver: GuideSaver;

  constructor(
    private readonly api: BackendApi,
    readonly store: RootStore = new RootStore(),
    saveTiming: SaveTiming = SAVE_TIMING,
  ) {
    this.saver = new GuideSaver(
      (document) => this.api.saveGuide(document),
      (failure) => this.store.update({ saveFailure: SAVE_FAILED_PREFIX + failureMessage(failure) }),
      saveTiming,
    );
  }

  private get state(): RootState {
    return this.store.get();
  }

  private get openDocument(): GuideDocument | null {
    return this.state.history?.present ?? null;
  }

  get guideLanguage(): string {
    return this.state.settings?.guideLanguage ?? DEFAULT_GUIDE_LANGUAGE;
  }

  /** While a recording appends to the guide open in the editor, the editor must not save over it. */
  isOpenGuideRecording(state: RootState = this.state): boolean {
    const open = state.history?.present.guideId;
    return open !== undefined && state.recordingStatus.state !== "idle" && state.recordingStatus.guideId === open;
  }

  // Start-up. Runs once; every call answers the one run, which ends at the failing step, if any.
  start(): Promise<void> {
    return (this.starting ??= this.runStart());
  }

  private async runStart(): Promise<void> {
    try {
      const init = await this.api.getAppInitState();
      if (!init.initialized) {
        const { recoveryKey } = await this.api.completeInitialSetup();
        this.store.update({ recoveryKey });
      }
      const [mode, deepLink, settings, policy, credits] = await Promise.all([
        this.api.getRuntimeModeInfo(),
        this.api.consumePendingDeepLink(),
        this.api.getSettings(),
        this.api.getEnforcedPolicy(),
        this.api.getThirdPartyLicenses(),
      ]);
      this.store.update({
        isPortable: mode.isPortable,
        settings,
        policy,
        credits,
        ...(deepLink !== null ? { deepLinkTicket: deepLink.ticketNumber } : {}),
      });
      await this.reloadGuides();
    } catch {
      // Dropped: what loaded so far stays.
    }
  }

  onStepRecorded(payload: StepRecordedPayload): void {
    this.store.update((state) =>
      state.recordingStatus.state === "idle"
        ? {}
        : { recordingStatus: { ...state.recordingStatus, stepCount: payload.totalSteps } },
    );
  }

  /** Progress of a scan that the open check is waiting for; any other is of no interest. */
  onPrivacyScanProgress(progress: PrivacyScanProgress): void {
    this.store.update((state) =>
      state.privacyCheckOpen && state.privacyScansRunning > 0 && state.history?.present.guideId === progress.guideId
        ? { privacyScanProgress: progress }
        : {},
    );
  }

  async reloadGuides(): Promise<void> {
    const guides = await this.api.listGuides();
    this.store.update({ guides });
  }

  async openGuide(guideId: string): Promise<GuideDocument> {
    const document = await this.api.getGuide(guideId);
    this.store.update({ history: createHistory(document) });
    return document;
  }

  // The edit history and saves.

  /** Sends the edits that wait to be stored at once: before the page goes away, say. */
  flushSaves(): Promise<void> {
    return this.saver.flush();
  }

  private pushDocument(document: GuideDocument): void {
    this.store.update((state) => (state.history ? { history: pushHistory(state.history, document) } : {}));
  }

  updateDocument(document: GuideDocument): void {
    if (!this.state.history || this.isOpenGuideRecording()) return;
    this.pushDocument(document);
    this.saver.later(document);
  }

  undo(): void {
    if (this.isOpenGuideRecording()) return;
    this.store.update((state) => (state.history ? { history: undoHistory(state.history) } : {}));
  }

  redo(): void {
    if (this.isOpenGuideRecording()) return;
    this.store.update((state) => (state.history ? { history: redoHistory(state.history) } : {}));
  }

  dismissSaveFailure(): void {
    this.store.update({ saveFailure: null });
  }

  /** Runs a recording or capture the user started; its failure (the session refusing the screen,
   *  say) is kept to be shown until dismissed, since nothing else on screen would change. */
  async reportFailure(run: () => Promise<unknown>): Promise<void> {
    this.store.update({ actionFailure: null });
    try {
      await run();
    } catch (failure) {
      this.store.update({ actionFailure: failureMessage(failure) });
    }
  }

  dismissActionFailure(): void {
    this.store.update({ actionFailure: null });
  }

  /** The list is loaded once the last edits are stored, so that it shows them. */
  backToLibrary(): void {
    this.store.update({ history: null });
    this.saver
      .flush()
      .then(() => this.reloadGuides())
      .catch(ignore);
  }

  async deleteGuide(guideId: string): Promise<void> {
    await this.api.deleteGuide(guideId);
    await this.reloadGuides();
  }

  async retakeStep(stepId: string, captureId: string): Promise<void> {
    const guideId = this.openDocument?.guideId;
    if (guideId === undefined) return;
    await this.saver.flush(); // a save landing later would put the old picture back
    await this.api.retakeStepCapture({
      guideId,
      stepId,
      captureId,
      scope: PRIMARY_DISPLAY_SCOPE,
      keepAnnotations: true,
    });
    this.pushDocument(await this.api.getGuide(guideId));
  }

  async restoreRevision(revisionId: string): Promise<void> {
    const guideId = this.openDocument?.guideId;
    if (guideId === undefined) return;
    await this.saver.flush(); // a save landing later would undo the restore
    this.pushDocument(await this.api.restoreGuideRevision(guideId, revisionId));
  }

  async showFlowchart(): Promise<void> {
    const guideId = this.openDocument?.guideId;
    if (guideId === undefined) return;
    this.store.update({ flowchart: await this.api.generateGuideFlowchartSvg(guideId) });
  }

  removeTextInputStep(stepId: string): void {
    const document = this.openDocument;
    if (!document) return;
    this.updateDocument({ ...document, items: document.items.filter((item) => item.id !== stepId) });
    // The step may show a secret the user typed: it leaves the stored guide now, not after the pause.
    void this.flushSaves();
  }

  // Recording.

  async openScopeDialog(mode: GuideMode, presetTicket: string | null = null): Promise<void> {
    const targets = await this.api.listCaptureTargets();
    this.store.update({ scopeRequest: { mode, targets, presetTicket } });
  }

  async addStepsToOpenGuide(): Promise<void> {
    const document = this.openDocument;
    if (!document) return;
    await this.saver.now(document);
    const targets = await this.api.listCaptureTargets();
    this.store.update({ scopeRequest: { mode: document.mode, targets, appendGuideId: document.guideId } });
  }

  async startRecordingFromScope(scope: CaptureScope): Promise<void> {
    const request: ScopeRequest | null = this.state.scopeRequest;
    if (!request) return;
    this.store.update({ scopeRequest: null });
    if ("appendGuideId" in request) {
      this.store.update({ recordingStatus: await this.api.startRecording(request.appendGuideId, scope, request.mode) });
      return;
    }
    const ticket = request.presetTicket ?? "";
    const title =
      ticket !== ""
        ? problemReportTitle(ticket)
        : request.mode === "problem_report"
          ? NEW_PROBLEM_REPORT_TITLE
          : NEW_HOW_TO_TITLE;
    let guide = await this.api.createGuide({ title, mode: request.mode, language: this.guideLanguage });
    if (ticket !== "") {
      guide = { ...guide, metadata: { ...guide.metadata, ticketNumber: ticket } };
      await this.saver.now(guide);
    }
    this.store.update({ recordingStatus: await this.api.startRecording(guide.guideId, scope, request.mode) });
  }

  cancelScopeDialog(): void {
    this.store.update({ scopeRequest: null });
  }

  async pauseRecording(): Promise<void> {
    this.store.update({ recordingStatus: await this.api.pauseRecording() });
  }

  async resumeRecording(): Promise<void> {
    this.store.update({ recordingStatus: await this.api.resumeRecording() });
  }

  async finishRecording(): Promise<void> {
    const { guideId } = await this.api.stopRecording();
    this.store.update({ recordingStatus: IDLE_STATUS });
    await this.reloadGuides();
    const recorded = await this.openGuide(guideId);
    if (textInputSteps(recorded).length > 0) this.store.update({ textInputReviewOpen: true });
  }

  // The deep link and the first run.

  cancelDeepLink(): void {
    this.store.update({ deepLinkTicket: null });
  }

  async confirmDeepLink(): Promise<void> {
    const ticket = this.state.deepLinkTicket;
    if (ticket === null) return;
    this.store.update({ deepLinkTicket: null });
    await this.openScopeDialog("problem_report", ticket);
  }

  completeFirstRun(): void {
    this.store.update({ recoveryKey: null });
  }

  // Shots.

  async takeSingleShot(): Promise<void> {
    this.store.update({ singleShot: await this.api.captureSingleScreenshot(PRIMARY_DISPLAY_SCOPE) });
  }

  async takeScrollingShot(): Promise<void> {
    this.store.update({
      singleShot: await this.api.captureScrollingScreenshot(PRIMARY_DISPLAY_SCOPE, SCROLLING_SHOT_MAX_SCROLLS),
    });
  }

  /** Why the single-shot panel cannot add its shot to a guide now, or null when it can: a guide must
   *  be open in the editor and not be taking recorded steps. */
  shotAddBlocker(state: RootState = this.state): string | null {
    if (!state.history) return SHOT_TEXT.addNeedsOpenGuide;
    if (this.isOpenGuideRecording(state)) return SHOT_TEXT.addWhileRecording;
    return null;
  }

  /** Adds the shot as the last step of the open guide and closes the panel; while it cannot be added,
   *  nothing happens and the panel stays, so no shot is thrown away. */
  async addShotToOpenGuide(now: Date = new Date()): Promise<void> {
    const shot = this.state.singleShot;
    if (!shot || this.shotAddBlocker() !== null) return;
    const sha256 = await dataUrlSha256(shot.imageDataUrl);
    // The guide may have closed, or started taking recorded steps, while the digest was computed.
    const document = this.openDocument;
    if (this.state.singleShot !== shot || !document || this.shotAddBlocker() !== null) return;
    const step = singleShotStep(shot, document.sourceLanguage, sha256, now);
    this.updateDocument({ ...document, items: [...document.items, step] });
    this.store.update({ singleShot: null });
  }

  closeSingleShot(): void {
    this.store.update({ singleShot: null });
  }

  // Imports: a failure rejects to the dialog that asked.

  async importIntoLibrary(kind: ImportKind, path: string, second: string): Promise<void> {
    const document =
      kind === "zvale"
        ? await this.api.importZvaleFile(path, second !== "" ? second : undefined)
        : kind === "folder"
          ? await this.api.importImageFolder(path, second !== "" ? second : FOLDER_IMPORT_TITLE, this.guideLanguage)
          : await this.api.importPsrArchive(path, this.guideLanguage);
    await this.reloadGuides();
    this.store.update({ history: createHistory(document) });
  }

  async onVideoImported(guideId: string): Promise<void> {
    await this.reloadGuides();
    await this.openGuide(guideId);
  }

  // The privacy check and export.

  /** Shows the check at once, busy, then saves the guide and scans it. A failure before the first
   *  result closes the dialog again: there is nothing to show in it. */
  async openPrivacyCheck(): Promise<void> {
    const document = this.openDocument;
    if (!document || this.state.privacyCheckOpen) return;
    const check = ++this.privacyCheck;
    this.store.update({ privacyCheckOpen: true, privacyScan: null });
    try {
      await this.saver.now(document);
      await this.scanForCheck(document.guideId, check);
    } catch (failure) {
      if (check === this.privacyCheck && this.state.privacyScan === null) this.closePrivacyCheck();
      throw failure;
    }
  }

  /** Scans the guide and hands the result to the dialog while it still shows the check that asked. */
  private async scanForCheck(guideId: string, check: number): Promise<void> {
    this.store.update((state) => ({ privacyScansRunning: state.privacyScansRunning + 1, privacyScanProgress: null }));
    try {
      const result = await this.api.scanGuidePrivacy(guideId);
      if (check === this.privacyCheck) this.store.update({ privacyScan: result });
    } finally {
      this.store.update((state) => ({ privacyScansRunning: state.privacyScansRunning - 1 }));
    }
  }

  private async afterFindingChange(guideId: string): Promise<void> {
    const check = this.privacyCheck;
    this.pushDocument(await this.api.getGuide(guideId));
    await this.scanForCheck(guideId, check);
  }

  async maskFindings(captureId: string, findingIds: string[]): Promise<void> {
    const guideId = this.openDocument?.guideId;
    if (guideId === undefined) return;
    await this.api.applyPrivacyMask(guideId, captureId, findingIds);
    await this.afterFindingChange(guideId);
  }

  async ignoreFinding(captureId: string, findingId: string): Promise<void> {
    const guideId = this.openDocument?.guideId;
    if (guideId === undefined) return;
    await this.api.ignorePrivacyFinding(guideId, captureId, findingId);
    await this.afterFindingChange(guideId);
  }

  async confirmPrivacyCheck(acknowledgeWarnings: boolean): Promise<void> {
    const guideId = this.openDocument?.guideId;
    if (guideId === undefined) return;
    const { token } = await this.api.issuePrivacyCheckToken(guideId, acknowledgeWarnings);
    this.closePrivacyCheck();
    this.store.update({ privacyToken: token, exportDialogOpen: true });
  }

  /** Resolves with the full path of what was written; a failure rejects to the export dialog. */
  async executeExport(format: string, options: ExportOptions): Promise<string> {
    let document = this.openDocument;
    const token = this.state.privacyToken;
    if (!document || token === null) throw TOKEN_REQUIRED;
    const author = options.author ?? "";
    if (author !== "" && author !== document.metadata.author) {
      document = { ...document, metadata: { ...document.metadata, author } };
      this.pushDocument(document);
      await this.saver.now(document);
    }
    const result = await this.api.exportGuide({
      guideId: document.guideId,
      format,
      outputPath: defaultExportFileName(document.guideId, format),
      options,
      privacyCheckToken: token,
    });
    return result.outputPath;
  }

  async copyRichHtml(): Promise<void> {
    const document = this.openDocument;
    const token = this.state.privacyToken;
    if (!document || token === null) return;
    await this.api.copyStepsToClipboard({
      guideId: document.guideId,
      stepIds: topLevelSteps(document).map((step) => step.id),
      format: "rich_html",
      privacyCheckToken: token,
    });
  }

  // Settings: a failed save rejects to the settings dialog, which stays open.

  async saveSettings(settings: AppSettings): Promise<void> {
    this.store.update({ settings: await this.api.updateSettings(settings) });
  }

  /** Opens or closes one of the root's plain dialogs. */
  setOpen(
    dialog:
      "settingsDialogOpen" | "exportDialogOpen" | "handbookDialogOpen" | "videoImportOpen" | "textInputReviewOpen",
    open: boolean,
  ): void {
    this.store.update({ [dialog]: open });
  }

  closeFlowchart(): void {
    this.store.update({ flowchart: null });
  }

  /** Closes the check; scans it asked for that answer later are dropped. */
  closePrivacyCheck(): void {
    this.privacyCheck += 1;
    this.store.update({ privacyCheckOpen: false, privacyScan: null, privacyScanProgress: null });
  }
}
