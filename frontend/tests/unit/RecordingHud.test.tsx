// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordingHud } from "../../src/capture/RecordingHud";
import { formatElapsed } from "../../src/capture/scopeChoice";
import type { RecordingState, RecordingStatus } from "../../src/types";
import { button, buttons, cleanup, click, render } from "./dom";

const status = (state: RecordingState, stepCount = 0, elapsedSeconds = 0): RecordingStatus => ({
  state,
  guideId: state === "idle" ? null : "guide-1",
  mode: state === "idle" ? null : "how_to",
  elapsedSeconds,
  stepCount,
});

// The root's part: it keeps the status and swaps it as the back end answers.
let setStatus!: (next: RecordingStatus) => void;
const presses: string[] = [];

function Root() {
  const [current, set] = useState(status("idle"));
  setStatus = (next) => act(() => set(next));
  return (
    <RecordingHud
      status={current}
      onPause={() => presses.push("pause")}
      onResume={() => presses.push("resume")}
      onStop={() => presses.push("stop")}
    />
  );
}

const hud = () => document.querySelector('[role="status"][aria-label="操作を記録中です"]');
const shown = () => hud()!.textContent!;
const wait = (seconds: number) => act(() => vi.advanceTimersByTime(seconds * 1000));

beforeEach(() => {
  vi.useFakeTimers();
  presses.length = 0;
  render(<Root />);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("RecordingHud", () => {
  it("is hidden while idle and shows the state, time and steps while recording", () => {
    expect(hud()).toBeNull();
    setStatus(status("recording", 0, 7));
    // The back end's clock is not shown: a recording starts at 00:00.
    expect(shown()).toContain("記録中00:000 ステップ");
    expect(hud()!.getAttribute("aria-live")).toBe("polite");
  });

  it("counts while recording, stands still while paused and goes on from there", () => {
    setStatus(status("recording"));
    wait(59);
    expect(shown()).toContain("00:59");
    wait(1);
    expect(shown()).toContain("01:00");
    setStatus(status("paused", 0, 61));
    wait(30);
    expect(shown()).toContain("一時停止中01:00");
    setStatus(status("recording", 0, 95));
    wait(10);
    expect(shown()).toContain("01:10");
  });

  it("shows the step count of each status, starting at 0 for every recording", () => {
    setStatus(status("recording"));
    expect(shown()).toContain("0 ステップ");
    setStatus(status("recording", 1));
    expect(shown()).toContain("1 ステップ");
  });

  it("disappears on stop and the next recording starts at 00:00", () => {
    setStatus(status("recording"));
    wait(42);
    setStatus(status("idle"));
    expect(hud()).toBeNull();
    setStatus(status("recording"));
    expect(shown()).toContain("00:00");
  });

  it("offers pause while recording and resume while paused, and stop in both", () => {
    setStatus(status("recording"));
    expect(buttons("再開")).toHaveLength(0);
    click(button("一時停止"));
    click(button("記録を終了"));
    setStatus(status("paused"));
    expect(buttons("一時停止")).toHaveLength(0);
    click(button("再開"));
    click(button("記録を終了"));
    expect(presses).toEqual(["pause", "stop", "resume", "stop"]);
  });

  it.each([
    [0, "00:00"],
    [59, "00:59"],
    [60, "01:00"],
    [3599, "59:59"],
    [6000, "100:00"],
  ])("writes %i seconds as %s", (seconds, text) => {
    expect(formatElapsed(seconds)).toBe(text);
  });
});
