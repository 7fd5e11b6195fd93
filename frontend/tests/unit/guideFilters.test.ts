import { describe, expect, it } from "vitest";
import { INITIAL_VIEW, knownTags, visibleGuides, type LibraryView } from "../../src/library/guideFilters";
import { LIBRARY, listItem } from "./libraryFixture";

const ids = (view: Partial<LibraryView>, guides = LIBRARY) =>
  visibleGuides(guides, { ...INITIAL_VIEW, ...view }).map((g) => g.guideId);

describe("library view", () => {
  it.each<[string, Partial<LibraryView>, string[]]>([
    ["no filter: newest update first, equal times in list order", {}, ["g-mail", "g-vpn", "g-print", "g-qa"]],
    ["search trimmed and in any letter case, tags included", { searchText: "  vpn " }, ["g-mail", "g-vpn"]],
    ["search matching part of a tag only", { searchText: "ネット" }, ["g-vpn", "g-print"]],
    ["blank search lets everything pass", { searchText: "   " }, ["g-mail", "g-vpn", "g-print", "g-qa"]],
    ["problem folder holds only problem reports", { folder: "障害報告" }, ["g-print"]],
    ["a QA bug report is a general guide", { folder: "一般手順書" }, ["g-mail", "g-vpn", "g-qa"]],
    ["tag matches whole tags only", { tag: "ネットワーク" }, ["g-vpn", "g-print"]],
    ["tag that is only part of another tag", { tag: "社" }, []],
    ["filters combine", { folder: "障害報告", tag: "社内" }, []],
    ["created newest first", { sortKey: "createdAt" }, ["g-print", "g-vpn", "g-qa", "g-mail"]],
  ])("%s", (_, view, expected) => {
    expect(ids(view)).toEqual(expected);
  });

  it("sorts titles by Japanese collation, not by code point, and leaves the input list as it was", () => {
    const guides = [listItem("i", "いろは"), listItem("a", "アイロン"), listItem("k", "かさ"), listItem("z", "Zip")];
    const before = guides.map((g) => g.guideId);
    expect(ids({ sortKey: "title" }, guides)).toEqual(["z", "a", "i", "k"]);
    expect(guides.map((g) => g.guideId)).toEqual(before);
  });

  it("offers each tag once, at its first appearance", () => {
    expect(knownTags(LIBRARY)).toEqual(["ネットワーク", "社内", "Outlook-VPNless"]);
    expect(knownTags([])).toEqual([]);
  });
});
