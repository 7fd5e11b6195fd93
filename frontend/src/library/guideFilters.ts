// The library's client-side view of the guide list: the tags it offers and the cards that pass the
// search, the filters and the sort.
import type { GuideListItem } from "../types";

export type SortKey = "updatedAt" | "createdAt" | "title";

/** `all`, or one value that must match exactly. */
export type ListFilter = "all" | (string & {});

export interface LibraryView {
  searchText: string;
  folder: ListFilter;
  tag: ListFilter;
  sortKey: SortKey;
}

export const INITIAL_VIEW: LibraryView = { searchText: "", folder: "all", tag: "all", sortKey: "updatedAt" };

/** Every tag of the list once, at its first appearance (guides in list order, each guide's tags in order). */
export function knownTags(guides: readonly GuideListItem[]): string[] {
  return [...new Set(guides.flatMap((guide) => guide.tags))];
}

function matchesSearch(guide: GuideListItem, needle: string): boolean {
  return (
    needle === "" ||
    guide.title.toLowerCase().includes(needle) ||
    guide.tags.some((tag) => tag.toLowerCase().includes(needle))
  );
}

const titleOrder = (a: GuideListItem, b: GuideListItem) => a.title.localeCompare(b.title, "ja");

// Newest first: the greater time text comes first.
const newestFirst = (key: "updatedAt" | "createdAt") => (a: GuideListItem, b: GuideListItem) =>
  b[key].localeCompare(a[key]);

/** The guides that pass the view, in a new list; the sort is stable, so equal keys keep list order. */
export function visibleGuides(guides: readonly GuideListItem[], view: LibraryView): GuideListItem[] {
  const needle = view.searchText.trim().toLowerCase();
  return guides
    .filter(
      (guide) =>
        (view.folder === "all" || guide.folder === view.folder) &&
        (view.tag === "all" || guide.tags.includes(view.tag)) &&
        matchesSearch(guide, needle),
    )
    .sort(view.sortKey === "title" ? titleOrder : newestFirst(view.sortKey));
}
