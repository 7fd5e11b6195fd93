import { chromium, type Browser } from "playwright-core";
import { HANG_GUARD_MS } from "./hangGuard";

// Debian's Chromium, never a downloaded one; Playwright gives it a fresh profile folder.
const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

/** The browser, whose pages wait for an element, an action or a navigation as long as the hang guard
 *  allows (Playwright's own default, 30 s, is a guess at a machine's speed). */
export async function launchChromium(): Promise<Browser> {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: CHROMIUM_ARGS,
    timeout: HANG_GUARD_MS,
  });
  // Every page, browser.newPage's too, belongs to a context made here.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.setDefaultTimeout(HANG_GUARD_MS);
    return context;
  };
  return browser;
}
