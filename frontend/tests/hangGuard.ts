// How long a test waits for one sign of progress (a page element, an answer, a reader's output)
// before it calls the run hung. Every wait ends as soon as its sign comes, so a slow or loaded
// machine only waits longer. The value is shared with the C++ tests and CTest.
import shared from "../../tests/hang_guard.json";

export const HANG_GUARD_MS = shared.minutes * 60_000;

/** A test runs many waits one after another; its own limit ends only a test hung where no wait guards it. */
export const TEST_LIMIT_MS = 3 * HANG_GUARD_MS;
