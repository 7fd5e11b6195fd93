import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import {
  defaultExportFileName,
  exportExtension,
  exportFormats,
  exportTabs,
  formatsOfTab,
} from "../../src/exportFormats";
import { guideLanguages, isRtlLanguage } from "../../src/guideLanguages";
import { handbookFormats } from "../../src/handbook/handbookTexts";

// The back end's format table, one row a line: id, extension, writer, handbook writer or nullptr,
// and "true" where the default name carries the format id.
const BACK_END_TABLE = new URL("../../../src/exporter/export_formats.cpp", import.meta.url);
const BACK_END_ROW = /ExportFormat\{"([^"]*)", "([^"]*)", [^,]+, (\w+)(, true)?\}/g;

function backEndFormats(): { id: string; extension: string; handbook: boolean; namedByFormat: boolean }[] {
  return [...readFileSync(BACK_END_TABLE, "utf8").matchAll(BACK_END_ROW)].map(
    ([, id, extension, handbook, namedByFormat]) => ({
      id,
      extension,
      handbook: handbook !== "nullptr",
      namedByFormat: namedByFormat !== undefined,
    }),
  );
}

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

  it("offers exactly the back end's formats, named with the back end's extensions", () => {
    const backEnd = backEndFormats();
    const sorted = (ids: string[]) => [...ids].sort();
    expect(sorted(exportFormats.map((format) => format.id))).toEqual(sorted(backEnd.map((format) => format.id)));
    for (const format of backEnd) {
      expect(exportExtension(format.id), format.id).toBe(format.extension);
      const name = format.namedByFormat ? `Zentrovale_g_${format.id}` : "Zentrovale_g";
      expect(defaultExportFileName("g", format.id), format.id).toBe(`${name}.${format.extension}`);
    }
    const handbookRows = backEnd.filter((format) => format.handbook);
    expect(sorted(handbookFormats.map((format) => format.value))).toEqual(
      sorted(handbookRows.map((format) => format.id)),
    );
    for (const format of handbookRows) {
      expect(handbookFormats.find((offered) => offered.value === format.id)?.extension, format.id).toBe(
        format.extension,
      );
    }
  });

  it.each([
    ["markdown", "Zentrovale_g-1.md"],
    ["html_demo", "Zentrovale_g-1.html"],
    ["problem_report_zip", "Zentrovale_g-1.zip"],
    ["scorm_1_2", "Zentrovale_g-1_scorm_1_2.zip"],
    ["scorm_2004", "Zentrovale_g-1_scorm_2004.zip"],
    ["zvale", "Zentrovale_g-1.zvale"],
    ["pdf", "Zentrovale_g-1.pdf"],
    ["jpeg", "Zentrovale_g-1.jpeg"],
  ])("names the default %s output %s", (format, name) => {
    expect(defaultExportFileName("g-1", format)).toBe(name);
  });
});
