// The IPC bridge object that the desktop shell injects into every page before the page's scripts run.
// Only the shell's page-side modules (core, event) talk to it; everything else goes through them.

/** A pushed event as the shell hands it to a registered callback. */
export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface ShellBridge {
  /** Sends one command with its arguments as JSON text; resolves with the result as JSON text and
   *  rejects with the back end's message text (a string). */
  invoke(cmd: string, argsJson: string): Promise<string>;
  /** Keeps a callback for pushed events and answers the id under which the shell calls it. */
  registerCallback(callback: (event: ShellEvent) => void): number;
  unregisterCallback(id: number): void;
  /** Keeps work that the shell runs, and waits for within a bound, before it closes the window;
   *  answers the function that drops it again. */
  beforeClose(work: () => unknown): () => void;
}

declare global {
  interface Window {
    __ZENTROVALE_IPC__?: ShellBridge;
  }
}

/** True inside the desktop shell: the page was given the bridge. */
export function hasShellBridge(): boolean {
  return typeof window !== "undefined" && window.__ZENTROVALE_IPC__ !== undefined;
}

/** Runs `work` before the desktop shell closes the window, which gives the page no pagehide; outside
 *  the shell, never. Answers the function that stops it. */
export function beforeWindowCloses(work: () => Promise<unknown>): () => void {
  return window.__ZENTROVALE_IPC__?.beforeClose(work) ?? (() => undefined);
}
