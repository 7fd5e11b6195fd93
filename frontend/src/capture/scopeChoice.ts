// The pure rules of the capture scope dialog: option labels, where the preview frame goes, and the
// scope handed back for each kind of choice.
import type { ScopeRequest } from "../rootStore";
import type { CaptureScope, CaptureTargets, DisplayInfo, Rect, WindowInfo } from "../types";
import { MODE_LABEL, SCOPE_TEXT } from "./captureTexts";

export type ScopeKind = CaptureScope["kind"];

export interface ScopeChoice {
  kind: ScopeKind;
  displayId: string;
  windowHandle: string;
  region: Rect | null;
}

/** The kind of recording named in the dialog's title. */
export function scopeModeLabel(request: ScopeRequest): string {
  if ("appendGuideId" in request) return MODE_LABEL.append;
  return request.mode === "problem_report" ? MODE_LABEL.problemReport : MODE_LABEL.howTo;
}

export function initialChoice(targets: CaptureTargets): ScopeChoice {
  return {
    kind: "full_screen",
    displayId: targets.displays[0]?.id ?? SCOPE_TEXT.fallbackDisplayId,
    windowHandle: targets.windows[0]?.handle ?? "",
    region: null,
  };
}

export function displayLabel(display: DisplayInfo): string {
  const name = display.primary ? SCOPE_TEXT.primaryDisplay : SCOPE_TEXT.secondaryDisplay;
  return `${name}（${display.width}×${display.height}${SCOPE_TEXT.scaleBefore}${Math.round(display.scale * 100)}%）`;
}

export const windowLabel = (window: WindowInfo) => `${window.title}（${window.processName}）`;

const boundsOf = (display: DisplayInfo): Rect => ({ x: display.x, y: display.y, w: display.width, h: display.height });

/** Where the frame belongs for this choice: a rectangle, null to hide it, or undefined to leave it
 *  alone (the whole-screen choice with no display listed). */
export function previewRect(choice: ScopeChoice, targets: CaptureTargets): Rect | null | undefined {
  switch (choice.kind) {
    case "full_screen": {
      const display = targets.displays.find((d) => d.id === choice.displayId) ?? targets.displays[0];
      return display ? boundsOf(display) : undefined;
    }
    case "window":
      return targets.windows.find((w) => w.handle === choice.windowHandle)?.rect ?? null;
    case "region":
      return choice.region;
  }
}

/** The scope to start with, or null while the choice cannot be started (a region kind with nothing drawn). */
export function scopeOf(choice: ScopeChoice, targets: CaptureTargets): CaptureScope | null {
  switch (choice.kind) {
    case "full_screen":
      return { kind: "full_screen", displayId: choice.displayId };
    case "window": {
      const title = targets.windows.find((w) => w.handle === choice.windowHandle)?.title ?? SCOPE_TEXT.unlistedWindow;
      return { kind: "window", windowHandle: choice.windowHandle, title };
    }
    case "region":
      return choice.region && { kind: "region", displayId: choice.displayId, rect: choice.region };
  }
}

/** Minutes and seconds, each at least two digits; minutes grow past 99 rather than rolling into hours. */
export function formatElapsed(seconds: number): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(Math.floor(seconds / 60))}:${two(seconds % 60)}`;
}
