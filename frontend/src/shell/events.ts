// Subscriptions to the shell's pushed events; the shell's event module is loaded on first use.
import type { ShellEvent } from "./bridge";
import type { Unlisten } from "./event";

export const STEP_RECORDED_EVENT = "capture://step-recorded";
export const PRIVACY_SCAN_PROGRESS_EVENT = "privacy://scan-progress";

export async function listenToShellEvent<T>(name: string, handler: (event: ShellEvent<T>) => void): Promise<Unlisten> {
  const { listen } = await import("./event");
  return listen(name, handler);
}
