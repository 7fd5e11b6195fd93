import { describe, expect, it } from "vitest";
import { defaultExportFileName, exportFormats, exportTabs, formatsOfTab } from "../../src/exportFormats";
import { guideLanguages, isRtlLanguage } from "../../src/guideLanguages";

describe("isRtlLanguage", () => {
  it.each([
    ["ar-SA", true],
    ["AR-sa", true],
    ["He-IL", true],
    ["ja-JP", false],
    ["en-US", false],
    ["", false],
  ])("%j is right to left: %s", (code, expected) => {
    expect(isRtlLanguage(code)).toBe(expected);
  });

  it("agrees with the rtl flag of every guide language", () => {
    expect(guideLanguages).toHaveLength(25);
    for (const language of guideLanguages) expect(isRtlLanguage(language.code)).toBe(language.rtl);
  });
});

describe("export formats", () => {
  it("puts every format on an existing tab and at least two formats on each tab, in table order", () => {
    const tabIds = exportTabs.map((tab) => tab.id);
    expect(exportFormats).toHaveLength(16);
    for (const format of exportFormats) expect(tabIds).toContain(format.tab);
    for (const tabId of tabIds) expect(formatsOfTab(tabId).length).toBeGreaterThanOrEqual(2);
    expect(formatsOfTab("html").map((format) => format.id)).toEqual(["html", "html_demo", "markdown"]);
  });

  it.each([
    ["markdown", "Zentrovale_g-1.md"],
    ["html_demo", "Zentrovale_g-1.html"],
    ["problem_report_zip", "Zentrovale_g-1.zip"],
    ["scorm_1_2", "Zentrovale_g-1.zip"],
    ["scorm_2004", "Zentrovale_g-1.zip"],
    ["zvale", "Zentrovale_g-1.zvale"],
    ["pdf", "Zentrovale_g-1.pdf"],
    ["jpeg", "Zentrovale_g-1.jpeg"],
  ])("names the default %s output %s", (format, name) => {
    expect(defaultExportFileName("g-1", format)).toBe(name);
  });
});
