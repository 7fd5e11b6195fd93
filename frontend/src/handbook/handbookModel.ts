// The handbook values the manager makes: a new handbook, the chapter list after a tick, the initial
// format, the export path.
import type { HandbookDocument } from "../types";
import { HANDBOOK_TEXT as T, handbookFormats } from "./handbookTexts";

/** A handbook that exists only in the dialog until its first save. */
export function newHandbook(now: Date): HandbookDocument {
  const stamp = now.toISOString();
  return {
    handbookId: T.idPrefix + now.getTime().toString(36),
    title: T.newTitle,
    description: "",
    author: "",
    brandColor: T.newBrandColor,
    guideIds: [],
    createdAt: stamp,
    updatedAt: stamp,
  };
}

/** Ticking appends (chapters follow the order of ticking); unticking removes. */
export function toggleGuide(guideIds: string[], guideId: string, ticked: boolean): string[] {
  const rest = guideIds.filter((id) => id !== guideId);
  return ticked ? [...rest, guideId] : rest;
}

/** The first format the policy leaves open; the first of all when it blocks every one (the back end then
 *  refuses the export with its own message). */
export function firstAllowedFormat(blockedFormats: readonly string[]): string {
  return (handbookFormats.find((f) => !blockedFormats.includes(f.value)) ?? handbookFormats[0]).value;
}

/** A path relative to the back end's default export folder. */
export function handbookOutputPath(handbookId: string, format: string): string {
  const extension = handbookFormats.find((f) => f.value === format)?.extension ?? format;
  return `${handbookId}.${extension}`;
}

export const displayTitle = (title: string) => title || T.untitled;
