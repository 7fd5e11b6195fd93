// The root component: owns the application-wide state through its controller, runs the start-up
// sequence, subscribes to the recording event inside the desktop shell, and hands each screen and
// dialog its data and callbacks.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { ActionFailureNotice } from "./ActionFailureNotice";
import { backend } from "./backend";
import type { BackendApi } from "./backend/api";
import { AppRootController, textInputSteps } from "./appRootController";
import { CaptureScopeDialog } from "./capture/CaptureScopeDialog";
import { RecordingHud } from "./capture/RecordingHud";
import { scopeModeLabel } from "./capture/scopeChoice";
import { SingleShotPanel } from "./capture/SingleShotPanel";
import { DeepLinkConfirmDialog } from "./DeepLinkConfirmDialog";
import { deferredComponent } from "./deferredComponent";
import { FirstRunDialog } from "./FirstRunDialog";
import { FlowchartPreviewDialog } from "./guideChecks/FlowchartPreviewDialog";
import { TextInputReviewDialog } from "./guideChecks/TextInputReviewDialog";
import { GuideLibraryScreen } from "./library/GuideLibraryScreen";
import { SaveFailureNotice } from "./SaveFailureNotice";
import { beforeWindowCloses } from "./shell/bridge";
import { listenToShellEvent, PRIVACY_SCAN_PROGRESS_EVENT, STEP_RECORDED_EVENT } from "./shell/events";
import type { ShellEvent } from "./shell/bridge";
import type { PrivacyScanProgress, StepRecordedPayload } from "./types";

// The first screen is the library. The editor (with the drawing canvas of its annotation editor, more
// than half of the page's code) and the larger dialogs are scripts of their own, fetched once the
// library is on screen, so that the first paint waits for none of them.
const GuideEditorScreen = deferredComponent(() =>
  import("./editor/GuideEditorScreen").then((m) => m.GuideEditorScreen),
);
const ExportDialog = deferredComponent(() => import("./export/ExportDialog").then((m) => m.ExportDialog));
const SettingsDialog = deferredComponent(() => import("./SettingsDialog").then((m) => m.SettingsDialog));
const HandbookManagerDialog = deferredComponent(() =>
  import("./handbook/HandbookManagerDialog").then((m) => m.HandbookManagerDialog),
);
const PrivacyCheckDialog = deferredComponent(() =>
  import("./privacy/PrivacyCheckDialog").then((m) => m.PrivacyCheckDialog),
);
const VideoImportDialog = deferredComponent(() => import("./video/VideoImportDialog").then((m) => m.VideoImportDialog));
const DEFERRED = [
  GuideEditorScreen,
  ExportDialog,
  SettingsDialog,
  HandbookManagerDialog,
  PrivacyCheckDialog,
  VideoImportDialog,
];

/** Fetches the scripts of the deferred parts of the page; settles once all are there. */
export function loadDeferredParts(): Promise<void> {
  return Promise.all(DEFERRED.map((component) => component.load())).then(() => undefined);
}

/** The deferred parts are fetched once the frame after the start-up sequence is painted. */
function loadDeferredAfterNextPaint(): void {
  requestAnimationFrame(() => setTimeout(() => void loadDeferredParts().catch(() => undefined)));
}

const RECORDING_INTO_OPEN_GUIDE = "記録中の手順書です。記録を停止すると編集できます。";

// Failures of the other flows that no dialog awaits are dropped: the state stays as the last step left it.
function dropFailure(run: () => Promise<unknown>): void {
  run().catch(() => undefined);
}

/** Inside the desktop shell, hands each of the named pushed events to `handler` while the root is shown. */
function useShellEvent<T>(api: BackendApi, name: string, handler: (event: ShellEvent<T>) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    if (!api.isDesktopShell()) return;
    let ended = false;
    let unlisten: (() => Promise<void>) | undefined;
    listenToShellEvent<T>(name, (event) => latest.current(event))
      .then((stop) => {
        if (ended) void stop();
        else unlisten = stop;
      })
      .catch(() => undefined);
    return () => {
      ended = true;
      void unlisten?.();
    };
  }, [api, name]);
}

export interface AppRootProps {
  api?: BackendApi;
  /** The root's controller, when the page made it (and started it) before the first render. */
  controller?: AppRootController;
}

export function AppRoot({ api = backend, controller: started }: AppRootProps) {
  const [controller] = useState(() => started ?? new AppRootController(api));
  const state = useSyncExternalStore(controller.store.subscribe, controller.store.get);

  useEffect(() => {
    void controller.start().finally(loadDeferredAfterNextPaint);
  }, [controller]);

  useShellEvent<StepRecordedPayload>(api, STEP_RECORDED_EVENT, (event) => controller.onStepRecorded(event.payload));
  useShellEvent<PrivacyScanProgress>(api, PRIVACY_SCAN_PROGRESS_EVENT, (event) =>
    controller.onPrivacyScanProgress(event.payload),
  );

  // Edits that wait to be stored go out at once when the page is hidden or left, and the desktop
  // shell's window closes once they are stored.
  useEffect(() => {
    const flush = () => void controller.flushSaves();
    const flushWhenHidden = () => document.visibilityState === "hidden" && flush();
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", flushWhenHidden);
    const stopFlushOnClose = beforeWindowCloses(() => controller.flushSaves());
    return () => {
      window.removeEventListener("pagehide", flush);
      document.removeEventListener("visibilitychange", flushWhenHidden);
      stopFlushOnClose();
    };
  }, [controller]);

  const dismissSaveFailure = useCallback(() => controller.dismissSaveFailure(), [controller]);

  return (
    <div className="min-h-screen">
      {state.actionFailure !== null && (
        <ActionFailureNotice message={state.actionFailure} onDismiss={() => controller.dismissActionFailure()} />
      )}
      {state.history !== null && (
        // While a recording appends to this guide, every control of the editor is disabled: its saves
        // would overwrite the recorded steps. The guide is reloaded when the recording stops.
        <fieldset disabled={controller.isOpenGuideRecording(state)} className="contents">
          {controller.isOpenGuideRecording(state) && (
            <p role="status" className="bg-amber-100 px-4 py-1 text-sm text-amber-900">
              {RECORDING_INTO_OPEN_GUIDE}
            </p>
          )}
          <GuideEditorScreen
            history={state.history}
            onUpdateDocument={(document) => controller.updateDocument(document)}
            onUndo={() => controller.undo()}
            onRedo={() => controller.redo()}
            onBackToLibrary={() => controller.backToLibrary()}
            onRetakeStep={(stepId, captureId) =>
              controller.reportFailure(() => controller.retakeStep(stepId, captureId))
            }
            onSingleShot={() => void controller.reportFailure(() => controller.takeSingleShot())}
            onScrollCapture={() => void controller.reportFailure(() => controller.takeScrollingShot())}
            onAddSteps={() => void controller.reportFailure(() => controller.addStepsToOpenGuide())}
            onRestoreRevision={(revisionId) => controller.restoreRevision(revisionId)}
            onShowFlowchart={() => dropFailure(() => controller.showFlowchart())}
            onReviewTextInputs={() => controller.setOpen("textInputReviewOpen", true)}
            onOpenPrivacyCheck={() => dropFailure(() => controller.openPrivacyCheck())}
          />
        </fieldset>
      )}
      {state.history === null && (
        <GuideLibraryScreen
          guides={state.guides}
          isPortable={state.isPortable}
          onStartRecording={(mode) => void controller.reportFailure(() => controller.openScopeDialog(mode))}
          onSingleShot={() => void controller.reportFailure(() => controller.takeSingleShot())}
          onOpenGuide={(guideId) => dropFailure(() => controller.openGuide(guideId))}
          onDeleteGuide={(guideId) => controller.deleteGuide(guideId)}
          onImport={(kind, path, second) => controller.importIntoLibrary(kind, path, second)}
          onOpenHandbook={() => controller.setOpen("handbookDialogOpen", true)}
          onOpenVideoImport={() => controller.setOpen("videoImportOpen", true)}
          onOpenSettings={() => controller.setOpen("settingsDialogOpen", true)}
        />
      )}
      {state.recoveryKey !== null && (
        <FirstRunDialog recoveryKey={state.recoveryKey} onComplete={() => controller.completeFirstRun()} />
      )}
      {state.deepLinkTicket !== null && (
        <DeepLinkConfirmDialog
          ticket={state.deepLinkTicket}
          onCancel={() => controller.cancelDeepLink()}
          onStart={() => void controller.reportFailure(() => controller.confirmDeepLink())}
        />
      )}
      {state.scopeRequest !== null && (
        <CaptureScopeDialog
          targets={state.scopeRequest.targets}
          modeLabel={scopeModeLabel(state.scopeRequest)}
          onStart={(scope) => void controller.reportFailure(() => controller.startRecordingFromScope(scope))}
          onCancel={() => controller.cancelScopeDialog()}
        />
      )}
      <RecordingHud
        status={state.recordingStatus}
        onPause={() => dropFailure(() => controller.pauseRecording())}
        onResume={() => dropFailure(() => controller.resumeRecording())}
        onStop={() => dropFailure(() => controller.finishRecording())}
      />
      {/* Kept mounted while shots follow one another, so its pinned view and sliders carry over. */}
      {state.singleShot !== null && (
        <SingleShotPanel
          shot={state.singleShot}
          addBlocker={controller.shotAddBlocker(state)}
          onAddToCurrentGuide={() => dropFailure(() => controller.addShotToOpenGuide())}
          onClose={() => controller.closeSingleShot()}
        />
      )}
      {state.privacyCheckOpen && (
        <PrivacyCheckDialog
          scanResult={state.privacyScan}
          scanning={state.privacyScansRunning > 0}
          progress={state.privacyScanProgress}
          onMaskFindings={(captureId, findingIds) => controller.maskFindings(captureId, findingIds)}
          onIgnoreFinding={(captureId, findingId) => controller.ignoreFinding(captureId, findingId)}
          onConfirmAndContinue={(acknowledged) => dropFailure(() => controller.confirmPrivacyCheck(acknowledged))}
          onCancel={() => controller.closePrivacyCheck()}
        />
      )}
      {state.exportDialogOpen && state.history !== null && (
        <ExportDialog
          initialAuthor={state.history.present.metadata.author}
          isProblemReport={state.history.present.mode === "problem_report"}
          blockedFormats={state.policy?.blockedExportFormats ?? []}
          disableEventLogCollection={state.policy?.disableEventLogCollection ?? false}
          onExecuteExport={(format, options) => controller.executeExport(format, options)}
          onCopyRichHtml={() => controller.copyRichHtml()}
          onClose={() => controller.setOpen("exportDialogOpen", false)}
        />
      )}
      {state.settingsDialogOpen && state.settings !== null && state.policy !== null && (
        <SettingsDialog
          settings={state.settings}
          policy={state.policy}
          licenses={state.credits}
          onSave={(settings) => controller.saveSettings(settings)}
          onClose={() => controller.setOpen("settingsDialogOpen", false)}
          api={api}
        />
      )}
      {state.handbookDialogOpen && (
        <HandbookManagerDialog
          guides={state.guides}
          blockedFormats={state.policy?.blockedExportFormats ?? []}
          onClose={() => controller.setOpen("handbookDialogOpen", false)}
        />
      )}
      {state.videoImportOpen && (
        <VideoImportDialog
          language={controller.guideLanguage}
          onImported={(guideId) => controller.onVideoImported(guideId)}
          onClose={() => controller.setOpen("videoImportOpen", false)}
        />
      )}
      {state.flowchart !== null && (
        <FlowchartPreviewDialog
          svg={state.flowchart.svg}
          nodeCount={state.flowchart.nodeCount}
          onClose={() => controller.closeFlowchart()}
        />
      )}
      {state.textInputReviewOpen && state.history !== null && (
        <TextInputReviewDialog
          steps={textInputSteps(state.history.present)}
          language={state.history.present.sourceLanguage}
          onRemoveStep={(stepId) => controller.removeTextInputStep(stepId)}
          onClose={() => controller.setOpen("textInputReviewOpen", false)}
        />
      )}
      {state.saveFailure !== null && <SaveFailureNotice message={state.saveFailure} onDismiss={dismissSaveFailure} />}
    </div>
  );
}
