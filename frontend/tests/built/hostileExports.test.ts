import { readFileSync } from "node:fs";
import { join } from "node:path";
import { marked } from "marked";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../chromium";

// The pages, Markdown documents and flowchart that the back end exported from a guide whose texts
// are made to break documents (markup and script, Markdown structure, control characters...), in
// the folder named by ZV_HOSTILE_PAGES; the exporter's C++ test writes them and runs this file.
// Its pages.json names each file, its kind ("html"; "markdown", rendered to HTML by a common
// Markdown renderer first; "svg") and the texts it must show as written.
const folder = process.env.ZV_HOSTILE_PAGES ?? "";

interface Expected {
  kind: "html" | "markdown" | "svg";
  shows: string[];
}

const pages: Record<string, Expected> = folder ? JSON.parse(readFileSync(join(folder, "pages.json"), "utf8")) : {};

// What a rendered Markdown document may hold: the writers' own headings, paragraphs, bold step
// labels, callout quotes, pictures, lists and check boxes, and the links the renderer makes of bare
// web addresses. Emphasis, code, rules or tables would have come from guide text.
const MARKDOWN_ELEMENTS = new Set([
  "html",
  "head",
  "meta",
  "body",
  "h1",
  "h2",
  "h3",
  "p",
  "strong",
  "blockquote",
  "img",
  "ul",
  "ol",
  "li",
  "input",
  "a",
]);

let browser: Browser;

beforeAll(async () => {
  if (folder) browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

async function served(file: string, kind: Expected["kind"]): Promise<{ body: string; contentType: string }> {
  const text = readFileSync(join(folder, file), "utf8");
  if (kind === "markdown") {
    const html = await marked.parse(text);
    return {
      body: `<!doctype html><html><head><meta charset="utf-8"></head><body>${html}</body></html>`,
      contentType: "text/html; charset=utf-8",
    };
  }
  return { body: text, contentType: kind === "svg" ? "image/svg+xml" : "text/html; charset=utf-8" };
}

describe.skipIf(!folder)("exports of hostile guide texts in Chromium", () => {
  it.each(Object.entries(pages))("%s shows its texts as written and runs none of them", async (file, expected) => {
    const page = await browser.newPage();
    const dialogs: string[] = [];
    const errors: string[] = [];
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    page.on("pageerror", (error) => errors.push(error.message));
    const response = await served(file, expected.kind);
    // Served from memory under a made-up origin; whatever else the page asks for is not found.
    await page.route("http://export.test/**", (route) =>
      new URL(route.request().url()).pathname === "/page" ? route.fulfill(response) : route.fulfill({ status: 404 }),
    );
    await page.goto("http://export.test/page");

    const made = await page.evaluate(() => ({
      text: document.documentElement.textContent ?? "",
      elements: [...new Set([...document.querySelectorAll("*")].map((element) => element.localName))],
      handlers: document.querySelectorAll("[onerror], [onload]").length,
      injectedImages: [...document.querySelectorAll("img")].filter((img) => img.getAttribute("src") === "x").length,
      scriptLinks: document.querySelectorAll('a[href^="javascript:"]').length,
    }));
    expect(dialogs).toEqual([]);
    expect(errors).toEqual([]);
    expect({ handlers: made.handlers, injectedImages: made.injectedImages, scriptLinks: made.scriptLinks }).toEqual({
      handlers: 0,
      injectedImages: 0,
      scriptLinks: 0,
    });
    for (const text of expected.shows) expect(made.text).toContain(text);
    if (expected.kind === "markdown") expect(made.elements.filter((name) => !MARKDOWN_ELEMENTS.has(name))).toEqual([]);
    await page.close();
  });
});
