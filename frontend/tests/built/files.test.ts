import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";
import { makeSampleGuides } from "../../src/backend/mockSamples";
import { distDir } from "./distFiles";

function listFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? listFiles(join(dir, entry.name)) : [relative(distDir, join(dir, entry.name))],
  );
}

// The main script as built, and the other scripts by the source name each is named after.
function scripts(): { main: string; named: (name: string) => string } {
  const assets = listFiles(distDir).filter((file) => file.endsWith(".js"));
  const read = (name: string) =>
    readFileSync(
      join(
        distDir,
        assets.find((file) => file.startsWith(`assets/${name}-`))!,
      ),
      "utf8",
    );
  return { main: read("index"), named: read };
}

describe("the built dist", () => {
  it("holds the page, one style sheet, the main script, the core and event modules, and the scripts fetched later", () => {
    // Each built name is its source's name and an eight-character content hash.
    const kinds = listFiles(distDir)
      .map((file) => file.replace(/-[\w-]{8}\.(js|css)$/, "-HASH.$1"))
      .sort();
    const fixed = [
      "assets/core-HASH.js",
      "assets/event-HASH.js",
      "assets/index-HASH.css",
      "assets/index-HASH.js",
      "index.html",
    ];
    expect(kinds.filter((kind) => fixed.includes(kind))).toEqual(fixed);
    expect(
      kinds.filter((kind) => !fixed.includes(kind)).filter((kind) => !/^assets\/\w+-HASH\.js$/.test(kind)),
    ).toEqual([]);
  });

  it("leaves the demonstration back end with its samples, and the editor with its canvas, out of the main script", () => {
    const { main, named } = scripts();
    const sampleTitle = makeSampleGuides()[0].metadata.title["ja-JP"];
    expect(main).not.toContain(sampleTitle);
    expect(named("mockBackend")).toContain(sampleTitle);
    expect(main).not.toContain("Konva");
    expect(named("GuideEditorScreen")).toContain("Konva");
    // Both are fetched by the main script on demand only.
    expect([...main.matchAll(/\bfrom"\.\/([^"]+)"/g)]).toEqual([]);
    expect(main).toMatch(/import\("\.\/mockBackend-[\w-]{8}\.js"\)/);
    expect(main).toMatch(/import\("\.\/GuideEditorScreen-[\w-]{8}\.js"\)/);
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
    const event = readFileSync(
      join(
        distDir,
        files.find((f) => f.includes("event-"))!,
      ),
      "utf8",
    );
    const core = readFileSync(
      join(
        distDir,
        files.find((f) => f.includes("core-"))!,
      ),
      "utf8",
    );
    expect([...event.matchAll(/from"\.\/([^"]+)"/g)].map((m) => m[1])).toEqual([
      files.find((f) => f.includes("core-"))!.replace("assets/", ""),
    ]);
    expect(core).not.toMatch(/\bfrom"|\bimport\(/);
  });
});
