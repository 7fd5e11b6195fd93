// The one interface through which every screen reaches the back end: one method per command, with the
// command's camelCase argument keys and its JSON result unchanged. Failures reject with the back end's
// message text.
import type {
  AppInitState,
  AppSettings,
  BundleExportResult,
  CaptureImageResult,
  CaptureItem,
  CaptureScope,
  CaptureTargets,
  CreditEntry,
  EnforcedPolicy,
  EventLogEntry,
  ExportOptions,
  ExportResult,
  FlowchartResult,
  GuideDocument,
  GuideListItem,
  GuideMode,
  HandbookDocument,
  HandbookListItem,
  OcrResult,
  PrivacyScanResult,
  PrivacyTokenResult,
  RecordingStatus,
  RecoveryCheckResult,
  Rect,
  RevisionSummary,
  RuntimeModeInfo,
  StepItem,
  StopRecordingResult,
  VideoSceneCandidate,
  VideoScanResult,
} from "../types";

/** The text of a failed call: the back end's message, or the message of an error object. */
export const failureMessage = (failure: unknown): string =>
  failure instanceof Error ? failure.message : String(failure);

/** Filter of the guide list; the desktop back end ignores it, the demonstration back end applies it. */
export interface GuideListFilter {
  folder?: string;
  tag?: string;
  sortBy?: keyof GuideListItem;
}

export interface CreateGuideRequest {
  title: string;
  mode: GuideMode;
  language: string;
}

export interface RetakeStepRequest {
  guideId: string;
  stepId: string;
  captureId: string;
  scope: CaptureScope;
  keepAnnotations: boolean;
}

export interface ExportGuideRequest {
  guideId: string;
  format: string;
  outputPath: string;
  options: ExportOptions;
  privacyCheckToken: string;
}

export interface CopyStepsRequest {
  guideId: string;
  stepIds: string[];
  format: string;
  privacyCheckToken: string;
}

export interface ExportHandbookRequest {
  handbookId: string;
  format: string;
  outputPath: string;
  includeCheckboxes: boolean;
  privacyCheckToken: string;
}

export interface ExportXliffRequest {
  guideId: string;
  targetLanguage: string;
  outputPath: string;
  privacyCheckToken: string;
}

export interface ExportBundleRequest {
  guideId: string;
  format: string;
  languages: string[];
  outputDir: string;
  options: ExportOptions;
  privacyCheckToken: string;
}

export interface ImportVideoFramesRequest {
  title: string;
  language: string;
  candidates: VideoSceneCandidate[];
}

export interface BackendApi {
  isDesktopShell(): boolean;
  loadImageUrl(imageFile: string): Promise<string>;
  getAppInitState(): Promise<AppInitState>;
  getRuntimeModeInfo(): Promise<RuntimeModeInfo>;
  completeInitialSetup(): Promise<{ recoveryKey: string }>;
  listGuides(filter?: GuideListFilter): Promise<GuideListItem[]>;
  getGuide(guideId: string): Promise<GuideDocument>;
  createGuide(request: CreateGuideRequest): Promise<GuideDocument>;
  saveGuide(guide: GuideDocument): Promise<{ updatedAt: string }>;
  deleteGuide(guideId: string): Promise<null>;
  searchGuides(query: string): Promise<GuideListItem[]>;
  listGuideRevisions(guideId: string): Promise<RevisionSummary[]>;
  restoreGuideRevision(guideId: string, revisionId: string): Promise<GuideDocument>;
  checkPendingRecoverySession(): Promise<RecoveryCheckResult>;
  restoreRecoverySession(): Promise<GuideDocument>;
  discardRecoverySession(): Promise<null>;
  listCaptureTargets(): Promise<CaptureTargets>;
  showCapturePreviewBorder(rect: Rect): Promise<null>;
  hideCapturePreviewBorder(): Promise<null>;
  selectRegionInteractive(): Promise<Rect | null>;
  startRecording(guideId: string, scope: CaptureScope, mode: GuideMode): Promise<RecordingStatus>;
  pauseRecording(): Promise<RecordingStatus>;
  resumeRecording(): Promise<RecordingStatus>;
  stopRecording(): Promise<StopRecordingResult>;
  retakeStepCapture(request: RetakeStepRequest): Promise<StepItem>;
  captureSingleScreenshot(scope: CaptureScope): Promise<CaptureImageResult>;
  captureScrollingScreenshot(scope: CaptureScope, maxScrolls?: number): Promise<CaptureImageResult>;
  setDesktopCleanMode(hideIcons: boolean): Promise<{ applied: boolean }>;
  extractTextFromCapture(imageFile: string): Promise<OcrResult>;
  scanGuidePrivacy(guideId: string): Promise<PrivacyScanResult>;
  applyPrivacyMask(guideId: string, captureId: string, findingIds: string[]): Promise<CaptureItem>;
  ignorePrivacyFinding(guideId: string, captureId: string, findingId: string): Promise<CaptureItem>;
  issuePrivacyCheckToken(guideId: string, acknowledgeWarnings: boolean): Promise<PrivacyTokenResult>;
  exportGuide(request: ExportGuideRequest): Promise<ExportResult>;
  openExportFolder(path: string): Promise<null>;
  copyStepsToClipboard(request: CopyStepsRequest): Promise<{ copied: boolean }>;
  importZvaleFile(filePath: string, password?: string): Promise<GuideDocument>;
  importImageFolder(folderPath: string, title: string, language: string): Promise<GuideDocument>;
  importPsrArchive(filePath: string, language: string): Promise<GuideDocument>;
  collectWindowsEventLogs(): Promise<EventLogEntry[]>;
  registerUrlScheme(): Promise<{ registered: boolean }>;
  consumePendingDeepLink(): Promise<{ ticketNumber: string } | null>;
  generateOfflineQrSvg(text: string): Promise<{ svg: string }>;
  getSettings(): Promise<AppSettings>;
  updateSettings(settings: AppSettings): Promise<AppSettings>;
  getEnforcedPolicy(): Promise<EnforcedPolicy>;
  getThirdPartyLicenses(): Promise<CreditEntry[]>;
  listHandbooks(): Promise<HandbookListItem[]>;
  getHandbook(handbookId: string): Promise<HandbookDocument>;
  saveHandbook(handbook: HandbookDocument): Promise<{ updatedAt: string }>;
  deleteHandbook(handbookId: string): Promise<null>;
  issueHandbookPrivacyToken(handbookId: string, acknowledgeWarnings: boolean): Promise<PrivacyTokenResult>;
  exportHandbook(request: ExportHandbookRequest): Promise<ExportResult>;
  generateGuideFlowchartSvg(guideId: string): Promise<FlowchartResult>;
  exportXliff(request: ExportXliffRequest): Promise<ExportResult>;
  importXliff(guideId: string, filePath: string): Promise<GuideDocument>;
  exportMultilingualBundle(request: ExportBundleRequest): Promise<BundleExportResult>;
  extractVideoSceneCandidates(filePath: string, threshold?: number): Promise<VideoScanResult>;
  importVideoFramesAsGuide(request: ImportVideoFramesRequest): Promise<GuideDocument>;
}
