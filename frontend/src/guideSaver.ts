// Stores the open guide's edits without holding up typing. Each save sends the whole guide, and the
// back end stores it (with a revision) before it handles anything else, so a save per key would keep
// the window busy for as long as the user types. The newest edited document therefore waits until the
// edits pause, or until a short while after the first edit that waits, and is then stored once; what
// is stored in the end is the same. Saves go out one at a time, in the order of the edits: sent side
// by side, an older document could be stored after a newer one and undo it.
import type { GuideDocument } from "./types";

export interface SaveTiming {
  /** A waiting document is stored once no edit has come for this long. */
  pauseMs: number;
  /** ... and at the latest this long after the first edit that waits. */
  maxWaitMs: number;
}

export const SAVE_TIMING: SaveTiming = { pauseMs: 300, maxWaitMs: 2000 };

const ignore = () => undefined;

export class GuideSaver {
  private waiting: GuideDocument | null = null;
  private waitingSince = 0;
  private timer: ReturnType<typeof setTimeout> | undefined;
  /** Settles once every save sent so far has ended. */
  private sent: Promise<void> = Promise.resolve();

  constructor(
    private readonly store: (document: GuideDocument) => Promise<unknown>,
    /** Told of every failed save, awaited or not. */
    private readonly onFailure: (failure: unknown) => void,
    private readonly timing: SaveTiming = SAVE_TIMING,
  ) {}

  /** An edit: the document is stored once the edits pause. */
  later(document: GuideDocument): void {
    // Another guide's last edit does not wait to be replaced by this one.
    if (this.waiting !== null && this.waiting.guideId !== document.guideId) this.flush();
    if (this.waiting === null) this.waitingSince = Date.now();
    this.waiting = document;
    clearTimeout(this.timer);
    const wait = Math.min(this.timing.pauseMs, this.waitingSince + this.timing.maxWaitMs - Date.now());
    this.timer = setTimeout(() => this.flush(), Math.max(0, wait));
  }

  /** Stores `document` after the saves before it; rejects when its own save fails. */
  now(document: GuideDocument): Promise<void> {
    if (this.waiting !== null && this.waiting.guideId !== document.guideId) this.flush();
    this.waiting = document;
    return this.sendWaiting();
  }

  /** Sends the waiting document at once; resolves when every save so far has ended, failed or not.
   *  Whatever reads or replaces the stored guide awaits this first. */
  flush(): Promise<void> {
    if (this.waiting !== null) this.sendWaiting().catch(ignore);
    return this.sent;
  }

  private sendWaiting(): Promise<void> {
    clearTimeout(this.timer);
    const document = this.waiting!;
    this.waiting = null;
    const stored = this.sent.then(() => this.store(document));
    this.sent = stored.then(ignore, ignore);
    return stored.then(ignore, (failure: unknown) => {
      this.onFailure(failure);
      throw failure;
    });
  }
}
