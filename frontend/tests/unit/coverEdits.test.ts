import { describe, expect, it } from "vitest";
import { addTags, parseTags, setQaField, setQrCodeText, setSubtitle } from "../../src/editor/coverEdits";
import { guide, LANG } from "./guideFixture";

describe("parseTags", () => {
  it.each([
    ["#社内, #ログイン\u3000VPN", ["社内", "ログイン", "VPN"]],
    ["a、b,c  d\te", ["a", "b", "c", "d", "e"]],
    ["##a #", ["a"]],
    [" ,、# ## \u3000", []],
    ["a#b", ["a#b"]],
  ])("%j gives %j", (input, expected) => {
    expect(parseTags(input)).toEqual(expected);
  });
});

describe("cover edits", () => {
  it("adding tags keeps the first of repeats, compares case-sensitively, and is always a change", () => {
    const doc = guide([], { tags: ["VPN"] });
    const added = addTags(doc, ["vpn", "VPN", "社内", "社内"]);
    expect(added.metadata.tags).toEqual(["VPN", "vpn", "社内"]);
    const again = addTags(added, ["社内"]);
    expect(again).not.toBe(added);
    expect(again.metadata.tags).toEqual(added.metadata.tags);
  });

  it("a subtitle keeps only the editing language; an empty one is null, as is an empty QR text", () => {
    const doc = guide([], { subtitle: { [LANG]: "旧", "en-US": "Old" }, qrCodeText: "https://x" });
    expect(setSubtitle(doc, "新").metadata.subtitle).toEqual({ [LANG]: "新" });
    expect(setSubtitle(doc, "").metadata.subtitle).toBeNull();
    expect(setQrCodeText(doc, "").metadata.qrCodeText).toBeNull();
  });

  it("the first QA change creates the whole block; later changes keep the other fields", () => {
    const created = setQaField(guide([]), "expectedResult", "保存される");
    expect(created.qa).toEqual({
      expectedResult: "保存される",
      actualResult: "",
      severity: "medium",
      environment: "Windows 11",
    });
    const kept = setQaField(
      { ...created, qa: { ...created.qa!, severity: "high", environment: "Win10" } },
      "actualResult",
      "",
    );
    expect(kept.qa).toEqual({ expectedResult: "保存される", actualResult: "", severity: "high", environment: "Win10" });
  });
});
