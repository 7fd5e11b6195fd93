// Edits of the guide-level data made by the cover dialog, as pure functions like the editor's own.
import type { GuideDocument, GuideMetadata, QaSummary } from "../types";
import { NEW_QA_ENVIRONMENT, NEW_QA_SEVERITY } from "./editorTexts";

const withMetadata = (document: GuideDocument, change: Partial<GuideMetadata>): GuideDocument => ({
  ...document,
  metadata: { ...document.metadata, ...change },
});

/** A typed subtitle replaces every language's subtitle; an empty one removes the subtitle. */
export const setSubtitle = (document: GuideDocument, text: string) =>
  withMetadata(document, { subtitle: text === "" ? null : { [document.sourceLanguage]: text } });

export const setAuthor = (document: GuideDocument, author: string) => withMetadata(document, { author });

export const setBrandColor = (document: GuideDocument, brandColor: string) => withMetadata(document, { brandColor });

export const setQrCodeText = (document: GuideDocument, text: string) =>
  withMetadata(document, { qrCodeText: text === "" ? null : text });

/** The tags in a typed text: split at commas, ideographic commas and white space, leading "#" removed. */
export function parseTags(input: string): string[] {
  return input
    .split(/[,、\s]+/u)
    .map((piece) => piece.replace(/^#+/u, "").trim())
    .filter((piece) => piece !== "");
}

/** Appends tags, keeping the first of every repeated text (case-sensitive). Always a new document, so
 *  entering only known tags still counts as one change. */
export const addTags = (document: GuideDocument, tags: string[]) =>
  withMetadata(document, { tags: [...new Set([...document.metadata.tags, ...tags])] });

export const removeTag = (document: GuideDocument, tag: string) =>
  withMetadata(document, { tags: document.metadata.tags.filter((t) => t !== tag) });

export type QaField = "expectedResult" | "actualResult";

/** Sets one result text of the QA block, creating the block on its first change. */
export function setQaField(document: GuideDocument, field: QaField, text: string): GuideDocument {
  const qa: QaSummary = document.qa ?? {
    expectedResult: "",
    actualResult: "",
    severity: NEW_QA_SEVERITY,
    environment: NEW_QA_ENVIRONMENT,
  };
  return { ...document, qa: { ...qa, [field]: text } };
}
