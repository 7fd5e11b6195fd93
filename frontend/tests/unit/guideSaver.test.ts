import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { GuideSaver } from "../../src/guideSaver";
import type { GuideDocument } from "../../src/types";

const TIMING = { pauseMs: 300, maxWaitMs: 2000 };
const doc = (guideId: string, n: number) => ({ guideId, n }) as unknown as GuideDocument;

/** A saver whose saves each wait for `finish` (or `fail`), in the order sent. */
function saver() {
  const stored: GuideDocument[] = [];
  const answers: { finish: () => void; fail: (failure: unknown) => void }[] = [];
  const failures: unknown[] = [];
  const store = (document: GuideDocument) =>
    new Promise<void>((finish, fail) => {
      stored.push(document);
      answers.push({ finish, fail });
    });
  return { saver: new GuideSaver(store, (failure) => failures.push(failure), TIMING), stored, answers, failures };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("GuideSaver", () => {
  it("stores a burst of edits once, the newest, when they pause", async () => {
    const { saver: s, stored } = saver();
    s.later(doc("g", 1));
    await vi.advanceTimersByTimeAsync(TIMING.pauseMs - 1);
    s.later(doc("g", 2));
    await vi.advanceTimersByTimeAsync(TIMING.pauseMs - 1);
    expect(stored).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(stored).toEqual([doc("g", 2)]);
  });

  it("stores unbroken edits at the latest a while after the first that waits", async () => {
    const { saver: s, stored } = saver();
    for (let t = 0; t <= TIMING.maxWaitMs; t += 100) {
      s.later(doc("g", t));
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(stored).toEqual([doc("g", TIMING.maxWaitMs - 100)]);
  });

  it("sends one save at a time in order; now() and another guide's edit do not wait for a pause", async () => {
    const { saver: s, stored, answers, failures } = saver();
    s.later(doc("a", 1));
    s.later(doc("b", 1));
    const stopped = s.now(doc("b", 2));
    await vi.advanceTimersByTimeAsync(0);
    expect(stored).toEqual([doc("a", 1)]);
    answers[0].fail("full");
    await vi.advanceTimersByTimeAsync(0);
    expect(stored).toEqual([doc("a", 1), doc("b", 2)]);
    expect(failures).toEqual(["full"]);
    answers[1].fail("locked");
    await expect(stopped).rejects.toBe("locked");
    expect(failures).toEqual(["full", "locked"]);
    // A flush settles whatever the saves before it did.
    await expect(s.flush()).resolves.toBeUndefined();
    await vi.advanceTimersByTimeAsync(TIMING.maxWaitMs);
    expect(stored).toHaveLength(2);
  });
});
