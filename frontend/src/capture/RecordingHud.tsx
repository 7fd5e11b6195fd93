// The floating controls of a running or paused recording: state, elapsed time, steps so far, and the
// pause/resume and stop buttons. Every button is a callback of the root; nothing shows while idle.
import { useEffect, useState } from "react";
import { LabelButton } from "../editor/Buttons";
import { PauseIcon, PlayIcon, SquareIcon } from "../icons";
import type { RecordingState, RecordingStatus } from "../types";
import { HUD_TEXT } from "./captureTexts";
import { formatElapsed } from "./scopeChoice";

export interface RecordingHudProps {
  status: RecordingStatus;
  onPause: () => void;
  onResume: () => void;
  onStop: () => void;
}

const HUD_BUTTON = "bg-white/10 text-white hover:bg-white/20";

export function RecordingHud({ status, onPause, onResume, onStop }: RecordingHudProps) {
  const seconds = useShownSeconds(status);
  if (status.state === "idle") return null;
  const paused = status.state === "paused";
  return (
    <div
      role="status"
      aria-live="polite"
      aria-label={HUD_TEXT.region}
      className="fixed top-4 right-4 z-50 flex items-center gap-3 rounded-full border-2 border-red-500 bg-slate-900 px-4 py-2 text-sm text-white shadow-2xl"
    >
      <span
        className={`h-2.5 w-2.5 rounded-full ${paused ? "bg-amber-400" : "animate-pulse bg-red-500"}`}
        aria-hidden="true"
      />
      <span className="font-semibold">{paused ? HUD_TEXT.paused : HUD_TEXT.recording}</span>
      <span className="font-mono tabular-nums">{formatElapsed(seconds)}</span>
      <span className="rounded-full bg-white/15 px-2 py-0.5 text-xs">{status.stepCount + HUD_TEXT.stepsAfter}</span>
      {paused ? (
        <LabelButton label={HUD_TEXT.resume} icon={PlayIcon} onClick={onResume} className={HUD_BUTTON} />
      ) : (
        <LabelButton label={HUD_TEXT.pause} icon={PauseIcon} onClick={onPause} className={HUD_BUTTON} />
      )}
      <LabelButton
        label={HUD_TEXT.stop}
        ariaLabel={HUD_TEXT.stopName}
        icon={SquareIcon}
        onClick={onStop}
        className="bg-red-600 text-white hover:bg-red-700"
      />
    </div>
  );
}

// The shown time is counted here, not taken from the back end, whose clock goes on during pauses: it
// starts from the status present at creation, ticks only while recording and drops to 0 when idle.
// A pause drops the part of a second that had passed.
function useShownSeconds(status: RecordingStatus): number {
  const [seconds, setSeconds] = useState(status.elapsedSeconds);
  const state: RecordingState = status.state;
  useEffect(() => {
    if (state === "idle") setSeconds(0);
    if (state !== "recording") return;
    const timer = setInterval(() => setSeconds((count) => count + 1), 1000);
    return () => clearInterval(timer);
  }, [state]);
  return seconds;
}
