// The document model and the command results as the back end writes them in JSON. Field names are the
// JSON keys; a value the back end writes as null is typed `| null`, a key it may leave out is optional.

export type GuideMode = "how_to" | "problem_report" | "qa_bug";

/** What the library's import dialog brings in: a shared package, a picture folder or a step-recorder archive. */
export type ImportKind = "zvale" | "folder" | "psr";

/** A text per language tag ("ja-JP", "en-US", ...). */
export type LocalizedText = Record<string, string>;

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface RevisionEntry {
  version: string;
  date: string;
  author: string;
  note: string;
}

export interface GuideMetadata {
  title: LocalizedText;
  subtitle: LocalizedText | null;
  author: string;
  createdAt: string;
  updatedAt: string;
  ticketNumber: string | null;
  brandColor: string;
  logoImage: string | null;
  qrCodeText: string | null;
  revisions: RevisionEntry[];
  approvers: string[];
  tags: string[];
}

export interface QaSummary {
  expectedResult: string;
  actualResult: string;
  severity: string;
  environment: string;
}

export interface DisplayInfo {
  id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  scale: number;
  primary: boolean;
}

export interface SystemContext {
  osVersion: string;
  cpu: string;
  ramGb: number;
  displays: DisplayInfo[];
}

export type ActionType = "left_click" | "right_click" | "double_click" | "key" | "shortcut" | "text_input" | "manual";

export interface ActionInfo {
  type: ActionType;
  timestamp: string;
  keys: string | null;
  point: Point | null;
  endPoint: Point | null;
}

export interface TargetInfo {
  processName: string;
  appVersion: string | null;
  windowTitle: string;
  controlName: string | null;
  controlType: string | null;
  uiaAvailable: boolean;
}

export interface StepInstructionEntry {
  instruction: string;
  edited: boolean;
}

export interface StepNote {
  kind: string;
  text: LocalizedText;
}

export type AnnotationKind = "box" | "ellipse" | "arrow" | "callout" | "badge" | "spotlight" | "magnifier" | "redact";

export type AnnotationSource = "manual" | "auto_uia" | "password_field" | "pii_ocr";

export interface AnnotationStyle {
  color?: string | null;
  strokeWidth?: number | null;
  fontSize?: number | null;
  method?: "mosaic" | "solid" | null;
  number?: number | null;
}

export type AnnotationGeometry =
  | { shape: "rect"; x: number; y: number; w: number; h: number }
  | { shape: "line"; points: [number, number, number, number] }
  | { shape: "point"; x: number; y: number };

export interface AnnotationItem {
  id: string;
  kind: AnnotationKind;
  source: AnnotationSource;
  geometry: AnnotationGeometry;
  style: AnnotationStyle;
  text: string | null;
}

export type PiiKind = "email" | "phone" | "credit_card" | "ip_address" | "my_number" | "iban";

export type FindingStatus = "pending" | "masked" | "ignored";

export interface PrivacyFinding {
  id: string;
  kind: PiiKind;
  rect: Rect;
  status: FindingStatus;
  annotationId: string | null;
}

export interface CutoutItem {
  id: string;
  direction: "horizontal" | "vertical";
  start: number;
  end: number;
  edgeStyle: "wave" | "jagged" | "straight";
}

export interface FrameStyle {
  preset: "none" | "clean_shadow" | "brand_card";
}

export interface CaptureItem {
  id: string;
  imageFile: string;
  sha256: string;
  timing: string;
  displayId: string;
  width: number;
  height: number;
  crop: Rect | null;
  cutouts?: CutoutItem[];
  frameStyle?: FrameStyle | null;
  annotations: AnnotationItem[];
  privacyFindings: PrivacyFinding[];
}

export interface SubStepItem {
  type: "step";
  id: string;
  action: ActionInfo;
  target: TargetInfo | null;
  text: Record<string, StepInstructionEntry>;
  expectedResult: LocalizedText | null;
  notes: StepNote[];
  captures: CaptureItem[];
}

export interface StepItem extends SubStepItem {
  subSteps?: SubStepItem[];
}

export interface SectionItem {
  type: "section";
  id: string;
  title: LocalizedText;
}

export interface CalloutItem {
  type: "callout";
  id: string;
  kind: string;
  text: LocalizedText;
}

export interface BranchCase {
  id: string;
  condition: LocalizedText;
  items: GuideItem[];
}

export interface BranchItem {
  type: "branch";
  id: string;
  title: LocalizedText;
  cases: BranchCase[];
}

export type GuideItem = SectionItem | StepItem | CalloutItem | BranchItem;

export interface GuideDocument {
  schemaVersion: string;
  guideId: string;
  mode: GuideMode;
  sourceLanguage: string;
  languages: string[];
  metadata: GuideMetadata;
  qa?: QaSummary | null;
  systemContext: SystemContext;
  items: GuideItem[];
}

export interface HandbookDocument {
  handbookId: string;
  title: string;
  description: string;
  author: string;
  brandColor: string;
  guideIds: string[];
  createdAt: string;
  updatedAt: string;
}

export interface AppSettings {
  uiLanguage: string;
  guideLanguage: string;
  hotkeyToggleRecord: string;
  hotkeyPauseResume: string;
  hotkeySingleShot: string;
  captureAfterAction: boolean;
  autoHighlightUia: boolean;
  captureShortTextInput?: boolean;
  excludedApps: string[];
  excludedAppMode: string;
  blurAllInputs: boolean;
  requirePrivacyCheckBeforeExport: boolean;
  hideDesktopIconsWhileRecording?: boolean;
}

export interface EnforcedPolicy {
  forceAutoBlur: boolean;
  forcePrivacyCheckBeforeExport: boolean;
  blockedExportFormats: string[];
  forbidUnencryptedZvale: boolean;
  maxStepsPerSession: number | null;
  enforcedExcludedApps: string[];
  disableUrlScheme: boolean;
  disableEventLogCollection: boolean;
  disablePortableMode: boolean;
}

export interface ExportOptions {
  includeCheckboxes: boolean;
  password?: string;
  encryptZvale?: boolean;
  markdownEmbedBase64?: boolean;
  ticketNumber?: string;
  problemDescription?: string;
  layoutTemplate?: string;
  includeTimestamps?: boolean;
  includeEventLogs?: boolean;
  eventLogs?: unknown[];
  gifDelaySeconds?: number;
  author?: string;
  includeFlowchart?: boolean;
  scormPracticeMode?: boolean;
  xliffTargetLanguage?: string;
  captionStyle?: string;
  showStandardCaption?: boolean;
  showTelopCaption?: boolean;
}

export type CaptureScope =
  | { kind: "full_screen"; displayId: string }
  | { kind: "window"; windowHandle: string; title: string }
  | { kind: "region"; displayId: string; rect: Rect };

export interface VideoSceneCandidate {
  index: number;
  timestampSeconds: number;
  diffScore: number;
  thumbnailDataUrl: string;
  width: number;
  height: number;
}

export interface VideoScanResult {
  durationSeconds: number;
  candidates: VideoSceneCandidate[];
}

// Command results.

export interface AppInitState {
  initialized: boolean;
  locked: boolean;
  hasPendingRecoverySession: boolean;
}

export interface RuntimeModeInfo {
  isPortable: boolean;
  vaultPath: string;
}

export interface GuideListItem {
  guideId: string;
  title: string;
  mode: GuideMode;
  stepCount: number;
  folder: string;
  tags: string[];
  createdAt: string;
  updatedAt: string;
}

export interface RevisionSummary {
  revisionId: string;
  savedAt: string;
  stepCount: number;
}

export interface RecoveryCheckResult {
  found: boolean;
  guideId: string | null;
  stepCount: number | null;
  savedAt: string | null;
}

export interface WindowInfo {
  handle: string;
  title: string;
  processName: string;
  rect: Rect;
}

export interface CaptureTargets {
  displays: DisplayInfo[];
  windows: WindowInfo[];
}

export type RecordingState = "idle" | "recording" | "paused";

export interface RecordingStatus {
  state: RecordingState;
  guideId: string | null;
  mode: GuideMode | null;
  elapsedSeconds: number;
  stepCount: number;
}

export interface StopRecordingResult {
  guideId: string;
  recordedSteps: number;
}

export interface CaptureImageResult {
  captureId: string;
  imageDataUrl: string;
  width: number;
  height: number;
}

export interface OcrLine {
  text: string;
  rect: Rect;
}

export interface OcrResult {
  lines: OcrLine[];
  warning: string | null;
}

export interface PrivacyFindingRow {
  captureId: string;
  stepLabel: string;
  findingId: string;
  kind: PiiKind;
  rect: Rect;
  status: FindingStatus;
}

export interface PrivacyWarning {
  captureId: string;
  stepLabel: string;
  reason: string;
  message: string;
}

export interface PrivacyScanResult {
  guideId: string;
  findings: PrivacyFindingRow[];
  warnings: PrivacyWarning[];
}

export interface PrivacyTokenResult {
  token: string;
  expiresAt: string;
}

export interface ExportResult {
  outputPath: string;
  fileSizeBytes: number;
}

export interface BundleExportResult {
  exportedFiles: string[];
}

export interface EventLogEntry {
  channel: string;
  level: string;
  timeCreated: string;
  provider: string;
  eventId: string;
  summary: string;
}

export interface CreditEntry {
  name: string;
  license: string;
  purpose: string;
}

export interface HandbookListItem {
  handbookId: string;
  title: string;
  guideCount: number;
  updatedAt: string;
}

export interface FlowchartResult {
  svg: string;
  nodeCount: number;
}

/** The payload of "privacy://scan-progress": how many of the guide's pictures a running scan has checked. */
export interface PrivacyScanProgress {
  guideId: string;
  checkedPictures: number;
  totalPictures: number;
}

/** The payload of "capture://step-recorded". */
export interface StepRecordedPayload {
  guideId: string;
  stepId: string;
  totalSteps: number;
}
