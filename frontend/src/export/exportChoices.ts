// What the export dialog's options panel holds, and the options object an export sends from it.
import type { EventLogEntry, ExportOptions } from "../types";

export interface ExportChoices {
  author: string;
  includeCheckboxes: boolean;
  includeTimestamps: boolean;
  includeFlowchart: boolean;
  scormPracticeMode: boolean;
  xliffTargetLanguage: string;
  layoutTemplate: string;
  showStandardCaption: boolean;
  showTelopCaption: boolean;
  gifDelaySeconds: number;
  encryptZvale: boolean;
  password: string;
  ticketNumber: string;
  problemDescription: string;
  includeEventLogs: boolean;
}

export function initialChoices(author: string): ExportChoices {
  return {
    author,
    includeCheckboxes: false,
    includeTimestamps: false,
    includeFlowchart: false,
    scormPracticeMode: true,
    xliffTargetLanguage: "en-US",
    layoutTemplate: "single_column",
    showStandardCaption: true,
    showTelopCaption: false,
    gifDelaySeconds: 1.8,
    encryptZvale: true,
    password: "",
    ticketNumber: "",
    problemDescription: "",
    includeEventLogs: false,
  };
}

export const GIF_SLIDER_MAX = 15;
const GIF_MIN = 0.2;
const GIF_MAX = 30;

/** The GIF frame time typed into its number field: not a number gives null; an empty field reads as 0. */
export function readGifSeconds(text: string): number | null {
  const value = Number(text);
  if (Number.isNaN(value)) return null;
  return Math.min(GIF_MAX, Math.max(GIF_MIN, value));
}

export const isScorm = (format: string) => format === "scorm_1_2" || format === "scorm_2004";

/** The shared package is encrypted only with a password that holds more than white space. */
export function passwordMissing(format: string, choices: ExportChoices): boolean {
  return format === "zvale" && choices.encryptZvale && choices.password.trim() === "";
}

/** Where the password field is offered. The PDF writer does not encrypt, so it gets none. */
export function passwordShown(format: string, choices: ExportChoices): boolean {
  return format === "problem_report_zip" || (format === "zvale" && choices.encryptZvale);
}

/** The options of one export, read from the choices at the moment of saving. Keys that do not apply
 *  are left out, so the back end uses its defaults for them. */
export function buildExportOptions(
  format: string,
  choices: ExportChoices,
  eventLogs: readonly EventLogEntry[],
): ExportOptions {
  const author = choices.author.trim();
  const options: ExportOptions = {
    includeCheckboxes: choices.includeCheckboxes,
    includeTimestamps: choices.includeTimestamps,
    layoutTemplate: choices.layoutTemplate,
    encryptZvale: choices.encryptZvale,
    password: choices.password || undefined,
    ticketNumber: choices.ticketNumber || undefined,
    problemDescription: choices.problemDescription || undefined,
    includeEventLogs: choices.includeEventLogs,
    eventLogs: choices.includeEventLogs ? [...eventLogs] : undefined,
    gifDelaySeconds: format === "gif" ? choices.gifDelaySeconds : undefined,
    author: author || undefined,
    includeFlowchart: choices.includeFlowchart,
    scormPracticeMode: isScorm(format) ? choices.scormPracticeMode : undefined,
    xliffTargetLanguage: format === "xliff" ? choices.xliffTargetLanguage : undefined,
    showStandardCaption: choices.showStandardCaption,
    showTelopCaption: choices.showTelopCaption,
  };
  return Object.fromEntries(Object.entries(options).filter(([, value]) => value !== undefined)) as ExportOptions;
}
