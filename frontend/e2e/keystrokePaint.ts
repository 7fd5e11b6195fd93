// Keystroke-to-paint through Playwright: the page's measure (keystrokePaintPage.js), typing into a field at
// a steady pace, and the figures of each key.
import { readFileSync } from "node:fs";
import type { Locator, Page } from "playwright-core";
import { HANG_GUARD_MS } from "../tests/hangGuard";

const measureScript = readFileSync(new URL("./keystrokePaintPage.js", import.meta.url), "utf8");

interface KeyRecord {
  key: string;
  sinceEvent: number;
}

/** Types `text` at the end of `field`, one key every `intervalMs`, and resolves with each key's time
 *  from its event to the end of the first frame that shows it, in milliseconds. */
export async function typeAndMeasure(page: Page, field: Locator, text: string, intervalMs: number): Promise<number[]> {
  await page.evaluate(measureScript);
  const before = await page.evaluate(
    () => (window as unknown as { __zvKeystrokePaint: KeyRecord[] }).__zvKeystrokePaint.length,
  );
  await field.focus();
  await field.evaluate((element: HTMLTextAreaElement | HTMLInputElement) =>
    element.setSelectionRange(element.value.length, element.value.length),
  );
  await page.keyboard.type(text, { delay: intervalMs });
  // Every key typed has its record at once; its figure comes with the frame that shows it.
  const records = await page.waitForFunction(
    (from) => {
      const records = (window as unknown as { __zvKeystrokePaint: KeyRecord[] }).__zvKeystrokePaint.slice(from);
      return records.every((r) => r.sinceEvent >= 0) && records;
    },
    before,
    { timeout: HANG_GUARD_MS },
  );
  const keys = (await records.jsonValue()) as KeyRecord[];
  if (keys.map((r) => r.key).join("") !== text)
    throw new Error(`the page saw the keys "${keys.map((r) => r.key).join("")}"`);
  return keys.map((r) => r.sinceEvent);
}

/** The value at `fraction` of the sorted figures (nearest rank). */
export function percentile(figures: number[], fraction: number): number {
  const sorted = [...figures].sort((a, b) => a - b);
  const rank = Math.min(sorted.length, Math.max(1, Math.ceil(fraction * sorted.length)));
  return sorted[rank - 1];
}
