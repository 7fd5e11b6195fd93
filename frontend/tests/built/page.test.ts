import { createHash } from "node:crypto";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { preview, type PreviewServer } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../chromium";
import { distDir } from "./distFiles";

// The page's policy as the application serves it: the configured directives plus a script-src that
// allows the own origin and the hash of every built script.
function scriptHashes(): string[] {
  const assets = join(distDir, "assets");
  return readdirSync(assets)
    .filter((name) => name.endsWith(".js"))
    .map(
      (name) =>
        `'sha256-${createHash("sha256")
          .update(readFileSync(join(assets, name)))
          .digest("base64")}'`,
    );
}

const CSP = [
  "default-src 'self'",
  "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost",
  "img-src 'self' asset: http://asset.localhost https://asset.localhost data: blob:",
  "style-src 'self' 'unsafe-inline'",
  "font-src 'self' data:",
  `script-src 'self' ${scriptHashes().join(" ")}`,
].join("; ");

// Records policy violations from the first moment of the page on.
const WATCH_VIOLATIONS = `
  window.__violations = [];
  document.addEventListener("securitypolicyviolation", (e) =>
    window.__violations.push(e.violatedDirective + " " + e.blockedURI));
`;

// A stand-in for the shell's bridge that answers every command with null and a subscription with 1,
// and never closes the window.
const FAKE_BRIDGE = `
  window.__ZENTROVALE_IPC__ = {
    invoke: async (cmd) => (cmd === "event:listen" ? "1" : "null"),
    registerCallback: () => 1,
    unregisterCallback: () => undefined,
    beforeClose: () => () => undefined,
  };
`;

let server: PreviewServer;
let browser: Browser;
let baseUrl: string;

beforeAll(async () => {
  server = await preview({
    logLevel: "silent",
    preview: { host: "127.0.0.1", port: 0, headers: { "Content-Security-Policy": CSP } },
  });
  baseUrl = server.resolvedUrls!.local[0];
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await new Promise<void>((resolve) => server?.httpServer.close(() => resolve()));
});

interface LoadedPage {
  page: Page;
  requests: string[];
  errors: string[];
}

async function openPage(initScript = ""): Promise<LoadedPage> {
  const page = await browser.newPage();
  const requests: string[] = [];
  const errors: string[] = [];
  page.on("request", (request) => requests.push(new URL(request.url()).pathname));
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    // A plain preview server has no favicon; the application's own serving answers it with the page.
    if (message.type() === "error" && !message.location().url.endsWith("/favicon.ico")) errors.push(message.text());
  });
  await page.addInitScript(WATCH_VIOLATIONS + initScript);
  await page.goto(baseUrl);
  await page.waitForSelector("#root > *", { state: "attached" });
  return { page, requests, errors };
}

const violations = (page: Page) => page.evaluate(() => (window as unknown as { __violations: string[] }).__violations);

describe("the built page in Chromium", () => {
  it("loads under the application's policy without violations, with the demonstration back end and without the shell modules", async () => {
    const { page, requests, errors } = await openPage();
    await expect.poll(() => requests.some((path) => /\/assets\/mockBackend-/.test(path))).toBe(true);
    expect(await violations(page)).toEqual([]);
    expect(errors).toEqual([]);
    expect(requests.some((path) => /\/assets\/index-.*\.js$/.test(path))).toBe(true);
    expect(requests.filter((path) => /\/assets\/(core|event)-/.test(path))).toEqual([]);
    await page.close();
  });

  it("inside the shell loads the event module and the core module under the same policy, and no demonstration back end", async () => {
    const { page, requests, errors } = await openPage(FAKE_BRIDGE);
    await expect.poll(() => requests.filter((path) => /\/assets\/(core|event)-/.test(path)).length).toBe(2);
    // The editor is fetched once the library is shown; by then the back end was long chosen.
    await expect.poll(() => requests.some((path) => /\/assets\/GuideEditorScreen-/.test(path))).toBe(true);
    expect(requests.filter((path) => /\/assets\/mockBackend-/.test(path))).toEqual([]);
    expect(await violations(page)).toEqual([]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("follows the system colour scheme at once, without a reload", async () => {
    const { page } = await openPage();
    const colours = () =>
      page.evaluate(() => {
        const style = getComputedStyle(document.body);
        return [style.backgroundColor, style.color];
      });
    await page.emulateMedia({ colorScheme: "dark" });
    expect(await colours()).toEqual(["oklch(0.129 0.042 264.695)", "oklch(0.968 0.007 247.896)"]);
    await page.emulateMedia({ colorScheme: "light" });
    expect(await colours()).toEqual(["oklch(0.984 0.003 247.858)", "oklch(0.208 0.042 265.755)"]);
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).fontFamily)).toBe(
      '"Yu Gothic UI", Meiryo, "Segoe UI", system-ui, sans-serif',
    );
    await page.close();
  });

  it("prints without buttons, toolbars, headers or item lists, black on white", async () => {
    const { page } = await openPage();
    await page.evaluate(() => {
      document.body.insertAdjacentHTML(
        "beforeend",
        `<header id="header">h</header><aside id="aside">a</aside><div id="toolbar" role="toolbar">t</div>
         <button id="button">b</button><main id="content">c</main>`,
      );
    });
    await page.emulateMedia({ media: "print", colorScheme: "dark" });
    const displays = await page.evaluate(() =>
      ["header", "aside", "toolbar", "button", "content"].map(
        (id) => getComputedStyle(document.getElementById(id)!).display,
      ),
    );
    expect(displays).toEqual(["none", "none", "none", "none", "block"]);
    expect(
      await page.evaluate(() => [
        getComputedStyle(document.body).color,
        getComputedStyle(document.body).backgroundColor,
      ]),
    ).toEqual(["rgb(0, 0, 0)", "rgb(255, 255, 255)"]);
    await page.emulateMedia({ media: "screen" });
    expect(await page.evaluate(() => getComputedStyle(document.getElementById("button")!).display)).not.toBe("none");
    await page.close();
  });

  it("outlines form controls when the system asks for more contrast", async () => {
    const { page } = await openPage();
    await page.evaluate(() => document.body.insertAdjacentHTML("beforeend", `<button id="b">b</button><input id="i">`));
    const outlines = () =>
      page.evaluate(() => ["b", "i"].map((id) => getComputedStyle(document.getElementById(id)!).outlineWidth));
    await page.emulateMedia({ contrast: "more" });
    expect(await outlines()).toEqual(["2px", "2px"]);
    await page.emulateMedia({ contrast: "no-preference" });
    expect(await outlines()).not.toContain("2px");
    await page.close();
  });
});
