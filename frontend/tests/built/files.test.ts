import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";
import { distDir } from "./distFiles";

function listFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? listFiles(join(dir, entry.name)) : [relative(distDir, join(dir, entry.name))],
  );
}

describe("the built dist", () => {
  it("holds exactly the page, one style sheet, the main script and the core and event modules", () => {
    // Each built name is its source's name and an eight-character content hash.
    const kinds = listFiles(distDir)
      .map((file) => file.replace(/-[\w-]{8}\.(js|css)$/, "-HASH.$1"))
      .sort();
    expect(kinds).toEqual([
      "assets/core-HASH.js",
      "assets/event-HASH.js",
      "assets/index-HASH.css",
      "assets/index-HASH.js",
      "index.html",
    ]);
  });

  it("has a page without inline script or style that loads the main script before the style sheet", () => {
    const page = readFileSync(join(distDir, "index.html"), "utf8");
    const scripts = [...page.matchAll(/<script\b[^>]*>([\s\S]*?)<\/script>/g)];
    expect(scripts).toHaveLength(1);
    expect(scripts[0][1]).toBe("");
    expect(page).not.toMatch(/<style|\sstyle=/);
    expect(page.indexOf("/assets/index-")).toBeLessThan(page.indexOf('rel="stylesheet"'));
  });

  it("lets the event module import the core module and nothing else", () => {
    const files = listFiles(distDir);
    const event = readFileSync(join(distDir, files.find((f) => f.includes("event-"))!), "utf8");
    const core = readFileSync(join(distDir, files.find((f) => f.includes("core-"))!), "utf8");
    expect([...event.matchAll(/from"\.\/([^"]+)"/g)].map((m) => m[1])).toEqual([
      files.find((f) => f.includes("core-"))!.replace("assets/", ""),
    ]);
    expect(core).not.toMatch(/\bfrom"|\bimport\(/);
  });
});
