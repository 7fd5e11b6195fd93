// The in-memory demonstration back end used in a plain browser: sample guides and pictures, fixed
// answers for everything that would need the machine, and privacy-token checks of its own. Nothing
// is written anywhere; a reload starts again from the samples.
import { numberedSteps, numberSteps } from "../history";
import type {
  AppSettings,
  CaptureItem,
  CaptureScope,
  EnforcedPolicy,
  GuideDocument,
  GuideListItem,
  GuideMode,
  HandbookDocument,
  PrivacyFindingRow,
  RecordingStatus,
  Rect,
  StepItem,
} from "../types";
import type {
  BackendApi,
  CopyStepsRequest,
  CreateGuideRequest,
  ExportBundleRequest,
  ExportGuideRequest,
  ExportHandbookRequest,
  ExportXliffRequest,
  GuideListFilter,
  ImportVideoFramesRequest,
  RetakeStepRequest,
} from "./api";
import {
  FALLBACK_PICTURE_FILE,
  makeSampleGuides,
  samplePictures,
  samplePolicy,
  sampleSystemContext,
  startingSettings,
} from "./mockSamples";
import { MockText } from "./mockTexts";

const MAX_REVISIONS = 20;
const GUIDE_TOKEN_SECONDS = 600;
const HANDBOOK_TOKEN_SECONDS = 300;
const SAMPLE_EXPORT_BYTES = 128400;
const SAMPLE_HANDBOOK_EXPORT_BYTES = 1024;
const SAMPLE_XLIFF_EXPORT_BYTES = 512;
const RETAKEN_PICTURE_FILE = "images/sample-step-2.png";
const QR_TEXT_LENGTH = 14;

interface RevisionEntry {
  id: string;
  doc: GuideDocument;
}

interface IssuedToken {
  guideId: string;
  expiresAtMs: number;
}

/** Documents cross the boundary as copies, as they would through JSON over the bridge. */
export function deepCopy<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

function nowText(offsetSeconds = 0): string {
  return new Date(Date.now() + offsetSeconds * 1000).toISOString();
}

function randomBase36(length: number): string {
  let text = "";
  while (text.length < length) text += Math.floor(Math.random() * 36).toString(36);
  return text;
}

function lastPathComponent(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1];
}

function escapeXml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function idleStatus(): RecordingStatus {
  return { state: "idle", guideId: null, mode: null, elapsedSeconds: 0, stepCount: 0 };
}

/** The guide's title in its source language, else in any language, else the untitled text. */
function guideTitle(guide: GuideDocument): string {
  const titles = guide.metadata.title;
  return titles[guide.sourceLanguage] || Object.values(titles)[0] || MockText.untitledGuide;
}

export function summarizeGuide(guide: GuideDocument): GuideListItem {
  return {
    guideId: guide.guideId,
    title: guideTitle(guide),
    mode: guide.mode,
    stepCount: numberSteps(guide.items).size,
    folder: guide.mode === "problem_report" ? MockText.folderProblemReport : MockText.folderGeneral,
    tags: [...guide.metadata.tags],
    createdAt: guide.metadata.createdAt,
    updatedAt: guide.metadata.updatedAt,
  };
}

/** Numbered steps, each followed by its sub-steps: the steps whose captures the lookups search. */
function stepsWithSubSteps(guide: GuideDocument): StepItem[] {
  return numberedSteps(guide.items).flatMap((step) => [step, ...(step.subSteps ?? [])]);
}

export function findCapture(guide: GuideDocument, captureId: string): CaptureItem | undefined {
  for (const step of stepsWithSubSteps(guide)) {
    const capture = step.captures.find((candidate) => candidate.id === captureId);
    if (capture) return capture;
  }
  return undefined;
}

export function collectFindingRows(guide: GuideDocument): PrivacyFindingRow[] {
  const labels = numberSteps(guide.items);
  return stepsWithSubSteps(guide).flatMap((step) =>
    step.captures.flatMap((capture) =>
      capture.privacyFindings.map((finding) => ({
        captureId: capture.id,
        stepLabel: MockText.stepLabelPrefix + (labels.get(step.id) ?? "?"),
        findingId: finding.id,
        kind: finding.kind,
        rect: finding.rect,
        status: finding.status,
      })),
    ),
  );
}

function flowchartSvg(): string {
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="80" viewBox="0 0 300 80">` +
    `<rect width="300" height="80" fill="#f8fafc"/>` +
    `<text x="150" y="45" font-family="sans-serif" font-size="14" fill="#334155" text-anchor="middle">${MockText.flowchartPreview}</text>` +
    `</svg>`
  );
}

export class MockBackend implements BackendApi {
  private initialized = true;
  private readonly guides = new Map<string, GuideDocument>();
  private readonly revisions = new Map<string, RevisionEntry[]>();
  private readonly pictures = samplePictures();
  private readonly tokens = new Map<string, IssuedToken>();
  private settings: AppSettings = startingSettings();
  private readonly policy: EnforcedPolicy = samplePolicy();
  private recordingStatus: RecordingStatus = idleStatus();

  constructor() {
    for (const guide of makeSampleGuides()) this.guides.set(guide.guideId, guide);
  }

  private storedGuide(guideId: string, missingText: string = MockText.guideNotFound): GuideDocument {
    const guide = this.guides.get(guideId);
    if (!guide) throw new Error(missingText);
    return guide;
  }

  private storedCapture(guideId: string, captureId: string): CaptureItem {
    const capture = findCapture(this.storedGuide(guideId), captureId);
    if (!capture) throw new Error(MockText.captureNotFound);
    return capture;
  }

  private samplePicture(): string {
    return this.pictures.get(FALLBACK_PICTURE_FILE)!;
  }

  private checkPrivacyToken(guideId: string, token: string | undefined): void {
    if (!token || token.trim() === "") throw new Error(MockText.privacyCheckRequired);
    const issued = this.tokens.get(token);
    if (!issued) throw new Error(MockText.invalidToken);
    if (issued.guideId !== guideId) throw new Error(MockText.tokenGuideMismatch);
    if (Date.now() > issued.expiresAtMs) {
      this.tokens.delete(token);
      throw new Error(MockText.tokenExpired);
    }
  }

  private storeNewGuide(title: string, mode: GuideMode, language: string): GuideDocument {
    const now = nowText();
    const guide: GuideDocument = {
      schemaVersion: "3.0.0",
      guideId: `guide-${randomBase36(8)}`,
      mode,
      sourceLanguage: language,
      languages: [language],
      metadata: {
        title: { [language]: title },
        subtitle: null,
        author: MockText.newGuideAuthor,
        createdAt: now,
        updatedAt: now,
        ticketNumber: mode === "problem_report" ? "INC-NEW" : null,
        brandColor: "#2563EB",
        logoImage: null,
        qrCodeText: null,
        revisions: [],
        approvers: [],
        tags: [],
      },
      qa: null,
      systemContext: sampleSystemContext("Windows 11", "x64", 8, 1),
      items: [],
    };
    this.guides.set(guide.guideId, guide);
    return deepCopy(guide);
  }

  private setRecordingState(state: RecordingStatus["state"]): RecordingStatus {
    this.recordingStatus = { ...this.recordingStatus, state };
    return { ...this.recordingStatus };
  }

  private screenshot(prefix: string, height: number) {
    return {
      captureId: `${prefix}-${Date.now().toString(36)}`,
      imageDataUrl: this.samplePicture(),
      width: 960,
      height,
    };
  }

  isDesktopShell() {
    return false;
  }

  async loadImageUrl(imageFile: string) {
    return this.pictures.get(imageFile) ?? this.samplePicture();
  }

  async getAppInitState() {
    return { initialized: this.initialized, locked: false, hasPendingRecoverySession: false };
  }

  async getRuntimeModeInfo() {
    return { isPortable: false, vaultPath: MockText.vaultPath };
  }

  async completeInitialSetup() {
    this.initialized = true;
    return { recoveryKey: MockText.recoveryKey };
  }

  async listGuides(filter?: GuideListFilter) {
    const sortBy = filter?.sortBy ?? "updatedAt";
    return [...this.guides.values()]
      .map(summarizeGuide)
      .filter((item) => !filter?.folder || filter.folder === "all" || item.folder === filter.folder)
      .filter((item) => filter?.tag === undefined || item.tags.includes(filter.tag))
      .sort((a, b) => String(b[sortBy]).localeCompare(String(a[sortBy])));
  }

  async getGuide(guideId: string) {
    return deepCopy(this.storedGuide(guideId, MockText.guideNotFoundPrefix + guideId));
  }

  async createGuide(request: CreateGuideRequest) {
    return this.storeNewGuide(request.title, request.mode, request.language);
  }

  async saveGuide(guide: GuideDocument) {
    const previous = this.guides.get(guide.guideId);
    if (previous) {
      const list = this.revisions.get(guide.guideId) ?? [];
      list.unshift({ id: `rev-${Date.now()}-${list.length}`, doc: deepCopy(previous) });
      if (list.length > MAX_REVISIONS) list.pop();
      this.revisions.set(guide.guideId, list);
    }
    const updatedAt = nowText();
    const stored = deepCopy(guide);
    stored.metadata.updatedAt = updatedAt;
    this.guides.set(stored.guideId, stored);
    return { updatedAt };
  }

  async deleteGuide(guideId: string) {
    this.guides.delete(guideId);
    this.revisions.delete(guideId);
    return null;
  }

  async searchGuides(query: string) {
    const needle = query.trim().toLowerCase();
    if (needle === "") return this.listGuides();
    return [...this.guides.values()]
      .filter((guide) =>
        [
          Object.values(guide.metadata.title).join(" "),
          guide.metadata.tags.join(" "),
          JSON.stringify(guide.items),
        ].some((text) => text.toLowerCase().includes(needle)),
      )
      .map(summarizeGuide);
  }

  async listGuideRevisions(guideId: string) {
    return (this.revisions.get(guideId) ?? []).map((revision) => ({
      revisionId: revision.id,
      savedAt: revision.doc.metadata.updatedAt,
      stepCount: revision.doc.items.filter((item) => item.type === "step").length,
    }));
  }

  async restoreGuideRevision(guideId: string, revisionId: string) {
    const revision = this.revisions.get(guideId)?.find((entry) => entry.id === revisionId);
    if (!revision) throw new Error(MockText.revisionNotFound);
    const restored = deepCopy(revision.doc);
    restored.metadata.updatedAt = nowText();
    this.guides.set(guideId, restored);
    return deepCopy(restored);
  }

  async checkPendingRecoverySession() {
    return { found: false, guideId: null, stepCount: null, savedAt: null };
  }

  async restoreRecoverySession(): Promise<GuideDocument> {
    throw new Error(MockText.noRecoverySession);
  }

  async discardRecoverySession() {
    return null;
  }

  async listCaptureTargets() {
    return {
      displays: [{ id: "display-1", x: 0, y: 0, width: 1920, height: 1080, scale: 1.25, primary: true }],
      windows: [
        {
          handle: "hwnd-1001",
          title: "メモ帳 - 無題",
          processName: "notepad.exe",
          rect: { x: 120, y: 80, w: 900, h: 620 },
        },
        {
          handle: "hwnd-1002",
          title: "Microsoft Edge - 社内ポータル",
          processName: "msedge.exe",
          rect: { x: 200, y: 120, w: 1280, h: 800 },
        },
      ],
    };
  }

  async showCapturePreviewBorder(_rect: Rect) {
    return null;
  }

  async hideCapturePreviewBorder() {
    return null;
  }

  async selectRegionInteractive(): Promise<Rect | null> {
    return { x: 120, y: 120, w: 800, h: 520 };
  }

  async startRecording(guideId: string, _scope: CaptureScope, mode: GuideMode) {
    const guide = this.guides.get(guideId);
    this.recordingStatus = {
      state: "recording",
      guideId,
      mode,
      elapsedSeconds: 0,
      stepCount: guide ? guide.items.length : 0,
    };
    return { ...this.recordingStatus };
  }

  async pauseRecording() {
    return this.setRecordingState("paused");
  }

  async resumeRecording() {
    return this.setRecordingState("recording");
  }

  async stopRecording() {
    const guideId = this.recordingStatus.guideId ?? "guide-vpn-001";
    this.recordingStatus = idleStatus();
    return { guideId, recordedSteps: 1 };
  }

  async retakeStepCapture(request: RetakeStepRequest) {
    const guide = this.storedGuide(request.guideId);
    const step = guide.items.find((item): item is StepItem => item.type === "step" && item.id === request.stepId);
    if (!step) throw new Error(MockText.stepNotFound);
    const capture = step.captures.find((candidate) => candidate.id === request.captureId);
    if (!capture) throw new Error(MockText.imageNotFound);
    capture.imageFile = RETAKEN_PICTURE_FILE;
    if (!request.keepAnnotations) capture.annotations = [];
    return deepCopy(step);
  }

  async captureSingleScreenshot(_scope: CaptureScope) {
    return this.screenshot("single", 540);
  }

  async captureScrollingScreenshot(_scope: CaptureScope, _maxScrolls?: number) {
    return this.screenshot("scroll", 1080);
  }

  async setDesktopCleanMode(_hideIcons: boolean) {
    return { applied: true };
  }

  async extractTextFromCapture(_imageFile: string) {
    return {
      lines: [
        { text: "Windows 設定 - ネットワークとインターネット", rect: { x: 68, y: 50, w: 400, h: 24 } },
        { text: "社内のVPNに接続するための設定画面を開きます。", rect: { x: 68, y: 110, w: 450, h: 22 } },
      ],
      warning: null,
    };
  }

  async scanGuidePrivacy(guideId: string) {
    return { guideId, findings: collectFindingRows(this.storedGuide(guideId)), warnings: [] };
  }

  async applyPrivacyMask(guideId: string, captureId: string, findingIds: string[]) {
    const capture = this.storedCapture(guideId, captureId);
    for (const findingId of findingIds) {
      const finding = capture.privacyFindings.find((candidate) => candidate.id === findingId);
      if (!finding || finding.status === "masked") continue;
      const annotationId = `ann-mask-${finding.id}`;
      capture.annotations.push({
        id: annotationId,
        kind: "redact",
        source: "pii_ocr",
        geometry: { shape: "rect", ...finding.rect },
        style: { method: "mosaic" },
        text: null,
      });
      finding.status = "masked";
      finding.annotationId = annotationId;
    }
    return deepCopy(capture);
  }

  async ignorePrivacyFinding(guideId: string, captureId: string, findingId: string) {
    const capture = this.storedCapture(guideId, captureId);
    const finding = capture.privacyFindings.find((candidate) => candidate.id === findingId);
    if (finding) finding.status = "ignored";
    return deepCopy(capture);
  }

  async issuePrivacyCheckToken(guideId: string, acknowledgeWarnings: boolean) {
    const guide = this.storedGuide(guideId);
    const pending = collectFindingRows(guide).some((row) => row.status === "pending");
    if (pending && !acknowledgeWarnings) throw new Error(MockText.unresolvedFindings);
    const token = `prv-${guideId}-${randomBase36(8)}`;
    const expiresAtMs = Date.now() + GUIDE_TOKEN_SECONDS * 1000;
    this.tokens.set(token, { guideId, expiresAtMs });
    return { token, expiresAt: new Date(expiresAtMs).toISOString() };
  }

  async exportGuide(request: ExportGuideRequest) {
    this.checkPrivacyToken(request.guideId, request.privacyCheckToken);
    if (this.policy.blockedExportFormats.includes(request.format))
      throw new Error(MockText.policyBlocked(request.format));
    return {
      outputPath: request.outputPath || `Zentrovale_${request.guideId}.${request.format}`,
      fileSizeBytes: SAMPLE_EXPORT_BYTES,
    };
  }

  async openExportFolder(_path: string) {
    return null;
  }

  async copyStepsToClipboard(request: CopyStepsRequest) {
    this.checkPrivacyToken(request.guideId, request.privacyCheckToken);
    return { copied: true };
  }

  async importZvaleFile(filePath: string, _password?: string) {
    const name = lastPathComponent(filePath) || MockText.importedPackageFallback;
    return this.storeNewGuide(MockText.importedPackageTitle + name, "how_to", "ja-JP");
  }

  async importImageFolder(folderPath: string, title: string, language: string) {
    return this.storeNewGuide(title || MockText.imageFolderTitle(folderPath), "how_to", language);
  }

  async importPsrArchive(filePath: string, language: string) {
    const name = lastPathComponent(filePath) || MockText.psrFallback;
    return this.storeNewGuide(MockText.psrTitle + name, "problem_report", language);
  }

  async collectWindowsEventLogs() {
    return [
      {
        channel: "Application",
        level: "エラー",
        timeCreated: "2026-11-28T11:55:00Z",
        provider: "Application Error",
        eventId: "1000",
        summary: "Application Error (ID: 1000)",
      },
    ];
  }

  async registerUrlScheme() {
    return { registered: true };
  }

  async consumePendingDeepLink(): Promise<{ ticketNumber: string } | null> {
    return null;
  }

  async generateOfflineQrSvg(text: string) {
    // A stand-in without a real code; the text is user input, so it is escaped for the SVG.
    const shown = escapeXml(Array.from(text).slice(0, QR_TEXT_LENGTH).join(""));
    return {
      svg:
        `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">` +
        `<rect width="120" height="120" fill="#ffffff"/>` +
        `<text x="10" y="65" font-size="10">${shown}</text></svg>`,
    };
  }

  async getSettings() {
    return deepCopy(this.settings);
  }

  async updateSettings(settings: AppSettings) {
    this.settings = deepCopy(settings);
    return deepCopy(this.settings);
  }

  async getEnforcedPolicy() {
    return deepCopy(this.policy);
  }

  async getThirdPartyLicenses() {
    return [
      { name: "React", license: "MIT", purpose: "画面UIフレームワーク" },
      { name: "react-konva", license: "MIT", purpose: "画像注釈キャンバス" },
      { name: "libxlsxwriter", license: "BSD-2-Clause", purpose: "Excel (.xlsx) 出力" },
      { name: "libzip", license: "BSD-3-Clause", purpose: "Word (.docx) 出力" },
      { name: "libqrencode", license: "LGPL-2.1-or-later", purpose: "オフラインQRコード生成" },
      { name: "Noto Sans CJK JP", license: "OFL-1.1", purpose: "PDF多言語フォント" },
    ];
  }

  async listHandbooks() {
    return [];
  }

  async getHandbook(handbookId: string): Promise<HandbookDocument> {
    const now = nowText();
    return {
      handbookId,
      title: MockText.sampleHandbookTitle,
      description: "",
      author: "",
      brandColor: "#2563EB",
      guideIds: [],
      createdAt: now,
      updatedAt: now,
    };
  }

  async saveHandbook(_handbook: HandbookDocument) {
    return { updatedAt: nowText() };
  }

  async deleteHandbook(_handbookId: string) {
    return null;
  }

  async issueHandbookPrivacyToken(handbookId: string, _acknowledgeWarnings: boolean) {
    return { token: `mock-hb-token-${handbookId}`, expiresAt: nowText(HANDBOOK_TOKEN_SECONDS) };
  }

  async exportHandbook(request: ExportHandbookRequest) {
    return { outputPath: request.outputPath, fileSizeBytes: SAMPLE_HANDBOOK_EXPORT_BYTES };
  }

  async generateGuideFlowchartSvg(_guideId: string) {
    return { svg: flowchartSvg(), nodeCount: 3 };
  }

  async exportXliff(request: ExportXliffRequest) {
    return { outputPath: request.outputPath, fileSizeBytes: SAMPLE_XLIFF_EXPORT_BYTES };
  }

  async importXliff(guideId: string, _filePath: string) {
    return deepCopy(this.storedGuide(guideId));
  }

  async exportMultilingualBundle(request: ExportBundleRequest) {
    return {
      exportedFiles: request.languages.map((language) => `${request.outputDir}/guide_${language}.${request.format}`),
    };
  }

  async extractVideoSceneCandidates(_filePath: string, _threshold?: number) {
    return {
      durationSeconds: 12.5,
      candidates: [
        {
          index: 0,
          timestampSeconds: 1.5,
          diffScore: 0.25,
          thumbnailDataUrl: this.samplePicture(),
          width: 960,
          height: 540,
        },
      ],
    };
  }

  async importVideoFramesAsGuide(request: ImportVideoFramesRequest) {
    return this.storeNewGuide(request.title, "how_to", request.language);
  }
}
