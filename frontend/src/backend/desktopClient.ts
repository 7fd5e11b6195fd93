// The back-end client inside the desktop shell: each method invokes its command over the shell's
// bridge. It keeps no state, adds no retries or time-outs and passes results and failures on unchanged.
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
  VideoScanResult,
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

export class DesktopBackendClient implements BackendApi {
  // The shell's core module is loaded on the first call only; the module loader hands every later
  // (or concurrent) call the same instance.
  private async invokeCommand<T>(command: string, args?: object): Promise<T> {
    const { invoke } = await import("../shell/core");
    return invoke<T>(command, args);
  }

  isDesktopShell(): boolean {
    return true;
  }
  loadImageUrl(imageFile: string): Promise<string> {
    return this.invokeCommand("get_capture_image_data_url", { imageFile });
  }
  getAppInitState(): Promise<AppInitState> {
    return this.invokeCommand("get_app_init_state");
  }
  getRuntimeModeInfo(): Promise<RuntimeModeInfo> {
    return this.invokeCommand("get_runtime_mode_info");
  }
  completeInitialSetup(): Promise<{ recoveryKey: string }> {
    return this.invokeCommand("complete_initial_setup");
  }
  listGuides(filter?: GuideListFilter): Promise<GuideListItem[]> {
    return this.invokeCommand("list_guides", { ...filter });
  }
  getGuide(guideId: string): Promise<GuideDocument> {
    return this.invokeCommand("get_guide", { guideId });
  }
  createGuide(request: CreateGuideRequest): Promise<GuideDocument> {
    return this.invokeCommand("create_guide", request);
  }
  saveGuide(guide: GuideDocument): Promise<{ updatedAt: string }> {
    return this.invokeCommand("save_guide", { guide });
  }
  deleteGuide(guideId: string): Promise<null> {
    return this.invokeCommand("delete_guide", { guideId });
  }
  searchGuides(query: string): Promise<GuideListItem[]> {
    return this.invokeCommand("search_guides", { query });
  }
  listGuideRevisions(guideId: string): Promise<RevisionSummary[]> {
    return this.invokeCommand("list_guide_revisions", { guideId });
  }
  restoreGuideRevision(guideId: string, revisionId: string): Promise<GuideDocument> {
    return this.invokeCommand("restore_guide_revision", { guideId, revisionId });
  }
  checkPendingRecoverySession(): Promise<RecoveryCheckResult> {
    return this.invokeCommand("check_pending_recovery_session");
  }
  restoreRecoverySession(): Promise<GuideDocument> {
    return this.invokeCommand("restore_recovery_session");
  }
  discardRecoverySession(): Promise<null> {
    return this.invokeCommand("discard_recovery_session");
  }
  listCaptureTargets(): Promise<CaptureTargets> {
    return this.invokeCommand("list_capture_targets");
  }
  showCapturePreviewBorder(rect: Rect): Promise<null> {
    return this.invokeCommand("show_capture_preview_border", { rect });
  }
  hideCapturePreviewBorder(): Promise<null> {
    return this.invokeCommand("hide_capture_preview_border");
  }
  selectRegionInteractive(): Promise<Rect | null> {
    return this.invokeCommand("select_region_interactive");
  }
  startRecording(guideId: string, scope: CaptureScope, mode: GuideMode): Promise<RecordingStatus> {
    return this.invokeCommand("start_recording", { guideId, scope, mode });
  }
  pauseRecording(): Promise<RecordingStatus> {
    return this.invokeCommand("pause_recording");
  }
  resumeRecording(): Promise<RecordingStatus> {
    return this.invokeCommand("resume_recording");
  }
  stopRecording(): Promise<StopRecordingResult> {
    return this.invokeCommand("stop_recording");
  }
  retakeStepCapture(request: RetakeStepRequest): Promise<StepItem> {
    return this.invokeCommand("retake_step_capture", request);
  }
  captureSingleScreenshot(scope: CaptureScope): Promise<CaptureImageResult> {
    return this.invokeCommand("capture_single_screenshot", { scope });
  }
  captureScrollingScreenshot(scope: CaptureScope, maxScrolls?: number): Promise<CaptureImageResult> {
    return this.invokeCommand("capture_scrolling_screenshot", { scope, maxScrolls });
  }
  setDesktopCleanMode(hideIcons: boolean): Promise<{ applied: boolean }> {
    return this.invokeCommand("set_desktop_clean_mode", { hideIcons });
  }
  extractTextFromCapture(imageFile: string): Promise<OcrResult> {
    return this.invokeCommand("extract_text_from_capture", { imageFile });
  }
  scanGuidePrivacy(guideId: string): Promise<PrivacyScanResult> {
    return this.invokeCommand("scan_guide_privacy", { guideId });
  }
  applyPrivacyMask(guideId: string, captureId: string, findingIds: string[]): Promise<CaptureItem> {
    return this.invokeCommand("apply_privacy_mask", { guideId, captureId, findingIds });
  }
  ignorePrivacyFinding(guideId: string, captureId: string, findingId: string): Promise<CaptureItem> {
    return this.invokeCommand("ignore_privacy_finding", { guideId, captureId, findingId });
  }
  issuePrivacyCheckToken(guideId: string, acknowledgeWarnings: boolean): Promise<PrivacyTokenResult> {
    return this.invokeCommand("issue_privacy_check_token", { guideId, acknowledgeWarnings });
  }
  exportGuide(request: ExportGuideRequest): Promise<ExportResult> {
    return this.invokeCommand("export_guide", request);
  }
  openExportFolder(path: string): Promise<null> {
    return this.invokeCommand("open_export_folder", { path });
  }
  copyStepsToClipboard(request: CopyStepsRequest): Promise<{ copied: boolean }> {
    return this.invokeCommand("copy_steps_to_clipboard", request);
  }
  importZvaleFile(filePath: string, password?: string): Promise<GuideDocument> {
    return this.invokeCommand("import_zvale_file", { filePath, password });
  }
  importImageFolder(folderPath: string, title: string, language: string): Promise<GuideDocument> {
    return this.invokeCommand("import_image_folder_cmd", { folderPath, title, language });
  }
  importPsrArchive(filePath: string, language: string): Promise<GuideDocument> {
    return this.invokeCommand("import_psr_archive_cmd", { filePath, language });
  }
  collectWindowsEventLogs(): Promise<EventLogEntry[]> {
    return this.invokeCommand("collect_windows_event_logs");
  }
  registerUrlScheme(): Promise<{ registered: boolean }> {
    return this.invokeCommand("register_url_scheme");
  }
  consumePendingDeepLink(): Promise<{ ticketNumber: string } | null> {
    return this.invokeCommand("consume_pending_deep_link");
  }
  generateOfflineQrSvg(text: string): Promise<{ svg: string }> {
    return this.invokeCommand("generate_offline_qr_svg", { text });
  }
  getSettings(): Promise<AppSettings> {
    return this.invokeCommand("get_settings");
  }
  updateSettings(settings: AppSettings): Promise<AppSettings> {
    return this.invokeCommand("update_settings", { settings });
  }
  getEnforcedPolicy(): Promise<EnforcedPolicy> {
    return this.invokeCommand("get_enforced_policy");
  }
  getThirdPartyLicenses(): Promise<CreditEntry[]> {
    return this.invokeCommand("get_third_party_licenses");
  }
  listHandbooks(): Promise<HandbookListItem[]> {
    return this.invokeCommand("list_handbooks");
  }
  getHandbook(handbookId: string): Promise<HandbookDocument> {
    return this.invokeCommand("get_handbook", { handbookId });
  }
  saveHandbook(handbook: HandbookDocument): Promise<{ updatedAt: string }> {
    return this.invokeCommand("save_handbook", { handbook });
  }
  deleteHandbook(handbookId: string): Promise<null> {
    return this.invokeCommand("delete_handbook", { handbookId });
  }
  issueHandbookPrivacyToken(handbookId: string, acknowledgeWarnings: boolean): Promise<PrivacyTokenResult> {
    return this.invokeCommand("issue_handbook_privacy_token", { handbookId, acknowledgeWarnings });
  }
  exportHandbook(request: ExportHandbookRequest): Promise<ExportResult> {
    return this.invokeCommand("export_handbook", request);
  }
  generateGuideFlowchartSvg(guideId: string): Promise<FlowchartResult> {
    return this.invokeCommand("generate_guide_flowchart_svg", { guideId });
  }
  exportXliff(request: ExportXliffRequest): Promise<ExportResult> {
    return this.invokeCommand("export_xliff", request);
  }
  importXliff(guideId: string, filePath: string): Promise<GuideDocument> {
    return this.invokeCommand("import_xliff", { guideId, filePath });
  }
  exportMultilingualBundle(request: ExportBundleRequest): Promise<BundleExportResult> {
    return this.invokeCommand("export_multilingual_bundle", request);
  }
  extractVideoSceneCandidates(filePath: string, threshold?: number): Promise<VideoScanResult> {
    return this.invokeCommand("extract_video_scene_candidates", { filePath, threshold });
  }
  importVideoFramesAsGuide(request: ImportVideoFramesRequest): Promise<GuideDocument> {
    return this.invokeCommand("import_video_frames_as_guide", request);
  }
}
