// The application-wide state of the root: one immutable object, replaced by each change, which
// screens read through React and handlers read at the moment they run, so that changes made while a
// handler awaited the back end are never lost.
import type { UndoHistory } from "./history";
import type {
  AppSettings,
  CaptureImageResult,
  CaptureTargets,
  CreditEntry,
  EnforcedPolicy,
  FlowchartResult,
  GuideListItem,
  GuideMode,
  PrivacyScanProgress,
  PrivacyScanResult,
  RecordingStatus,
} from "./types";

/** An open capture-scope dialog: for a new guide (with a deep link's ticket) or to add steps to the open guide. */
export type ScopeRequest =
  | { mode: GuideMode; targets: CaptureTargets; presetTicket: string | null }
  | { mode: GuideMode; targets: CaptureTargets; appendGuideId: string };

export interface RootState {
  guides: GuideListItem[];
  isPortable: boolean;
  history: UndoHistory | null;
  recoveryKey: string | null;
  deepLinkTicket: string | null;
  scopeRequest: ScopeRequest | null;
  recordingStatus: RecordingStatus;
  /** The privacy check dialog is shown: from the moment the check starts, before its first scan answers. */
  privacyCheckOpen: boolean;
  /** The latest scan of the open check; null until its first scan answers. */
  privacyScan: PrivacyScanResult | null;
  /** How many privacy scans are under way; the dialog shows that it is busy meanwhile. */
  privacyScansRunning: number;
  /** How far the running scan of the open check has come, as the back end last told; null before it tells. */
  privacyScanProgress: PrivacyScanProgress | null;
  privacyToken: string | null;
  exportDialogOpen: boolean;
  singleShot: CaptureImageResult | null;
  settingsDialogOpen: boolean;
  settings: AppSettings | null;
  policy: EnforcedPolicy | null;
  credits: CreditEntry[];
  handbookDialogOpen: boolean;
  videoImportOpen: boolean;
  flowchart: FlowchartResult | null;
  textInputReviewOpen: boolean;
  /** The message of the last failed save of the open guide, shown until dismissed. */
  saveFailure: string | null;
  /** Why the last recording or capture the user started did not happen, shown until dismissed. */
  actionFailure: string | null;
}

export const IDLE_STATUS: RecordingStatus = {
  state: "idle",
  guideId: null,
  mode: null,
  elapsedSeconds: 0,
  stepCount: 0,
};

export const INITIAL_ROOT_STATE: RootState = {
  guides: [],
  isPortable: false,
  history: null,
  recoveryKey: null,
  deepLinkTicket: null,
  scopeRequest: null,
  recordingStatus: IDLE_STATUS,
  privacyCheckOpen: false,
  privacyScan: null,
  privacyScansRunning: 0,
  privacyScanProgress: null,
  privacyToken: null,
  exportDialogOpen: false,
  singleShot: null,
  settingsDialogOpen: false,
  settings: null,
  policy: null,
  credits: [],
  handbookDialogOpen: false,
  videoImportOpen: false,
  flowchart: null,
  textInputReviewOpen: false,
  saveFailure: null,
  actionFailure: null,
};

export type StateChange = Partial<RootState> | ((state: RootState) => Partial<RootState>);

export class RootStore {
  private state: RootState = INITIAL_ROOT_STATE;
  private readonly listeners = new Set<() => void>();

  readonly get = (): RootState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  update(change: StateChange): void {
    const changes = typeof change === "function" ? change(this.state) : change;
    this.state = { ...this.state, ...changes };
    for (const listener of this.listeners) listener();
  }
}
