// Turns the open guide into a file: the user picks a format and its options, the root runs the export
// with its privacy-check token, and the dialog shows the outcome. It stays open for further saves, the
// clipboard copy and printing.
import { useEffect, useRef, useState } from "react";
import { backend } from "../backend";
import { failureMessage } from "../backend/api";
import { BLUE_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { ModalCard } from "../editor/ModalCard";
import { CheckIcon, ClipboardIcon, DownloadIcon, FolderOpenIcon, PrinterIcon } from "../icons";
import type { EventLogEntry, ExportOptions } from "../types";
import { buildExportOptions, initialChoices, passwordMissing, type ExportChoices } from "./exportChoices";
import { COPIED_MS, EXPORT_TEXT } from "./exportTexts";
import { FormatPicker } from "./FormatPicker";
import { OptionsPanel } from "./OptionsPanel";

export interface ExportDialogProps {
  initialAuthor: string;
  isProblemReport: boolean;
  blockedFormats: readonly string[];
  disableEventLogCollection: boolean;
  /** Resolves to the output path, or rejects with the failure. */
  onExecuteExport: (format: string, options: ExportOptions) => Promise<string>;
  onCopyRichHtml: () => Promise<unknown>;
  onClose: () => void;
}

export function ExportDialog(props: ExportDialogProps) {
  const [tab, setTab] = useState(props.isProblemReport ? "admin" : "general");
  const [format, setFormat] = useState(props.isProblemReport ? "problem_report_zip" : "xlsx");
  const [choices, setChoices] = useState(() => initialChoices(props.initialAuthor));
  const [eventLogs, setEventLogs] = useState<EventLogEntry[]>([]);
  const [outputPath, setOutputPath] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [exporting, setExporting] = useState(false);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  const change = (patch: Partial<ExportChoices>) => setChoices((current) => ({ ...current, ...patch }));

  // A loaded list is kept; an empty one is asked for again at the next tick. A refused collection
  // leaves the list empty and says nothing.
  const toggleEventLogs = (checked: boolean) => {
    change({ includeEventLogs: checked });
    if (checked && eventLogs.length === 0) backend.collectWindowsEventLogs().then(setEventLogs, () => undefined);
  };

  const save = async () => {
    setOutputPath(null);
    setError(null);
    setExporting(true);
    try {
      setOutputPath(await props.onExecuteExport(format, buildExportOptions(format, choices, eventLogs)));
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      setExporting(false);
    }
  };

  const openFolder = (path: string) => {
    setError(null);
    backend.openExportFolder(path).catch((failure: unknown) => setError(failureMessage(failure)));
  };

  // A failed copy keeps the button's label and shows nothing.
  const copy = () =>
    props.onCopyRichHtml().then(
      () => {
        setCopied(true);
        clearTimeout(copiedTimer.current);
        copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
      },
      () => undefined,
    );

  return (
    <ModalCard
      label={EXPORT_TEXT.dialog}
      heading={EXPORT_TEXT.heading}
      closeLabel={EXPORT_TEXT.close}
      onClose={props.onClose}
      widthClass="max-w-[48rem]"
      heightClass="max-h-[92vh]"
    >
      <div className="space-y-4">
        <FormatPicker
          tab={tab}
          format={format}
          blockedFormats={props.blockedFormats}
          onChoose={(nextTab, nextFormat) => {
            setTab(nextTab);
            setFormat(nextFormat);
          }}
        />
        <OptionsPanel
          format={format}
          choices={choices}
          onChange={change}
          eventLogsOffered={!props.disableEventLogCollection}
          eventLogs={eventLogs}
          onToggleEventLogs={toggleEventLogs}
        />
        {outputPath !== null && (
          <div className="flex items-center justify-between gap-2 rounded-lg bg-green-50 p-2 text-sm text-green-800 dark:bg-green-950 dark:text-green-200">
            <p role="status" className="flex items-center gap-1.5 break-all">
              <CheckIcon />
              {EXPORT_TEXT.exported + outputPath}
            </p>
            <LabelButton
              label={EXPORT_TEXT.openFolder}
              icon={FolderOpenIcon}
              onClick={() => openFolder(outputPath)}
              className={`shrink-0 ${OUTLINED_BUTTON}`}
            />
          </div>
        )}
        {error !== null && (
          <p
            role="alert"
            className="rounded-lg bg-red-50 p-2 text-sm break-all text-red-700 dark:bg-red-950 dark:text-red-200"
          >
            {EXPORT_TEXT.failed + error}
          </p>
        )}
        <div className="flex items-center justify-between gap-2">
          <div className="flex gap-2">
            <LabelButton
              label={copied ? EXPORT_TEXT.copied : EXPORT_TEXT.copy}
              icon={ClipboardIcon}
              onClick={() => void copy()}
              className={OUTLINED_BUTTON}
            />
            <LabelButton
              label={EXPORT_TEXT.print}
              icon={PrinterIcon}
              onClick={() => window.print()}
              className={OUTLINED_BUTTON}
            />
          </div>
          <LabelButton
            label={exporting ? EXPORT_TEXT.saving : EXPORT_TEXT.save}
            icon={DownloadIcon}
            disabled={exporting || passwordMissing(format, choices)}
            onClick={() => void save()}
            className={`px-4 ${BLUE_BUTTON}`}
          />
        </div>
      </div>
    </ModalCard>
  );
}
