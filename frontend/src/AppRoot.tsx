// The root component: holds the application-wide state and subscribes to the recording event.
import { useEffect, useState } from "react";
import { backend } from "./backend";
import { listenToShellEvent, STEP_RECORDED_EVENT } from "./shell/events";
import type { RecordingStatus, StepRecordedPayload } from "./types";

const IDLE_STATUS: RecordingStatus = { state: "idle", guideId: null, mode: null, elapsedSeconds: 0, stepCount: 0 };

/** A recording event replaces the step count of a running or paused recording; idle stays idle. */
export function applyStepRecorded(status: RecordingStatus, payload: StepRecordedPayload): RecordingStatus {
  return status.state === "idle" ? status : { ...status, stepCount: payload.totalSteps };
}

export function AppRoot() {
  const [, setRecordingStatus] = useState<RecordingStatus>(IDLE_STATUS);

  useEffect(() => {
    if (!backend.isDesktopShell()) return;
    let ended = false;
    let unlisten: (() => Promise<void>) | undefined;
    listenToShellEvent<StepRecordedPayload>(STEP_RECORDED_EVENT, (event) =>
      setRecordingStatus((status) => applyStepRecorded(status, event.payload)),
    )
      .then((stop) => {
        if (ended) void stop();
        else unlisten = stop;
      })
      .catch(() => undefined);
    return () => {
      ended = true;
      void unlisten?.();
    };
  }, []);

  return <div className="min-h-screen" />;
}
