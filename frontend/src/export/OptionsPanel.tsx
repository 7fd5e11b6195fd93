// The export options that suit the chosen format. The check boxes, the layout and the caption cards
// show for every format; the rest only where their format reads them.
import { useId, type ReactNode } from "react";
import { CheckBox } from "../controls/CheckBox";
import { LabelledField, TEXT_INPUT_CLASS } from "../editor/fields";
import { guideLanguages } from "../guideLanguages";
import type { EventLogEntry } from "../types";
import { EventLogField } from "./EventLogField";
import { isScorm, passwordMissing, passwordShown, type ExportChoices } from "./exportChoices";
import { EXPORT_TEXT, layoutTemplates } from "./exportTexts";
import { GifTimingBlock } from "./GifTimingBlock";

interface OptionsPanelProps {
  format: string;
  choices: ExportChoices;
  onChange: (change: Partial<ExportChoices>) => void;
  eventLogsOffered: boolean;
  eventLogs: readonly EventLogEntry[];
  onToggleEventLogs: (checked: boolean) => void;
}

const LABEL = "block text-sm font-semibold text-slate-600 dark:text-slate-300";

function Labelled({ label, children }: { label: string; children: (id: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="space-y-1">
      <label htmlFor={id} className={LABEL}>
        {label}
      </label>
      {children(id)}
    </div>
  );
}

function Choice({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: readonly { value: string; label: string }[];
  onChange: (value: string) => void;
}) {
  return (
    <Labelled label={label}>
      {(id) => (
        <select id={id} value={value} onChange={(event) => onChange(event.target.value)} className={TEXT_INPUT_CLASS}>
          {options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      )}
    </Labelled>
  );
}

function CaptionCard({
  title,
  line,
  checked,
  onChange,
}: {
  title: string;
  line: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label
      className={`flex cursor-pointer gap-2 rounded-lg border-2 p-2 ${checked ? "border-blue-600 bg-blue-50 dark:bg-blue-950" : "border-slate-200 dark:border-slate-700"}`}
    >
      <input
        type="checkbox"
        aria-label={title}
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        className="mt-0.5 accent-blue-600"
      />
      <span>
        <span className="block text-sm font-bold">{title}</span>
        <span className="block text-xs text-slate-500">{line}</span>
      </span>
    </label>
  );
}

const LANGUAGE_OPTIONS = guideLanguages.map((language) => ({ value: language.code, label: language.label }));

export function OptionsPanel({
  format,
  choices,
  onChange,
  eventLogsOffered,
  eventLogs,
  onToggleEventLogs,
}: OptionsPanelProps) {
  return (
    <div className="space-y-3 rounded-lg bg-slate-50 p-3 dark:bg-slate-800">
      <LabelledField
        label={EXPORT_TEXT.author}
        value={choices.author}
        placeholder={EXPORT_TEXT.authorPlaceholder}
        onChange={(author) => onChange({ author })}
      />
      <CheckBox
        label={EXPORT_TEXT.includeCheckboxes}
        checked={choices.includeCheckboxes}
        onChange={(includeCheckboxes) => onChange({ includeCheckboxes })}
      />
      <CheckBox
        label={EXPORT_TEXT.includeTimestamps}
        checked={choices.includeTimestamps}
        onChange={(includeTimestamps) => onChange({ includeTimestamps })}
      />
      <CheckBox
        label={EXPORT_TEXT.includeFlowchart}
        checked={choices.includeFlowchart}
        onChange={(includeFlowchart) => onChange({ includeFlowchart })}
      />
      {isScorm(format) && (
        <CheckBox
          label={EXPORT_TEXT.scormPracticeMode}
          checked={choices.scormPracticeMode}
          onChange={(scormPracticeMode) => onChange({ scormPracticeMode })}
          className="rounded-lg border border-slate-300 p-2 dark:border-slate-600"
        />
      )}
      {format === "xliff" && (
        <Choice
          label={EXPORT_TEXT.xliffTarget}
          value={choices.xliffTargetLanguage}
          options={LANGUAGE_OPTIONS}
          onChange={(xliffTargetLanguage) => onChange({ xliffTargetLanguage })}
        />
      )}
      <Choice
        label={EXPORT_TEXT.layoutTemplate}
        value={choices.layoutTemplate}
        options={layoutTemplates}
        onChange={(layoutTemplate) => onChange({ layoutTemplate })}
      />
      <fieldset className="space-y-1">
        <legend className={LABEL}>{EXPORT_TEXT.captionGroup}</legend>
        <div className="grid grid-cols-2 gap-2">
          <CaptionCard
            title={EXPORT_TEXT.standardCaption}
            line={EXPORT_TEXT.standardCaptionLine}
            checked={choices.showStandardCaption}
            onChange={(showStandardCaption) => onChange({ showStandardCaption })}
          />
          <CaptionCard
            title={EXPORT_TEXT.telopCaption}
            line={EXPORT_TEXT.telopCaptionLine}
            checked={choices.showTelopCaption}
            onChange={(showTelopCaption) => onChange({ showTelopCaption })}
          />
        </div>
        {!choices.showStandardCaption && !choices.showTelopCaption && (
          <p className="text-xs text-amber-700">{EXPORT_TEXT.noCaption}</p>
        )}
      </fieldset>
      {format === "gif" && (
        <GifTimingBlock
          seconds={choices.gifDelaySeconds}
          onChange={(gifDelaySeconds) => onChange({ gifDelaySeconds })}
        />
      )}
      {format === "zvale" && (
        <CheckBox
          label={EXPORT_TEXT.encryptZvale}
          checked={choices.encryptZvale}
          onChange={(encryptZvale) => onChange({ encryptZvale })}
        />
      )}
      {passwordShown(format, choices) && (
        <Labelled label={EXPORT_TEXT.password}>
          {(id) => (
            <>
              <input
                id={id}
                type="password"
                autoComplete="new-password"
                value={choices.password}
                placeholder={EXPORT_TEXT.passwordPlaceholder}
                onChange={(event) => onChange({ password: event.target.value })}
                className={TEXT_INPUT_CLASS}
              />
              {passwordMissing(format, choices) && (
                <p className="text-xs text-amber-700">{EXPORT_TEXT.passwordRequired}</p>
              )}
            </>
          )}
        </Labelled>
      )}
      {format === "problem_report_zip" && (
        <>
          <div className="grid grid-cols-2 gap-2">
            <LabelledField
              label={EXPORT_TEXT.ticketNumber}
              value={choices.ticketNumber}
              placeholder={EXPORT_TEXT.ticketPlaceholder}
              onChange={(ticketNumber) => onChange({ ticketNumber })}
            />
            <LabelledField
              label={EXPORT_TEXT.problemDescription}
              value={choices.problemDescription}
              placeholder={EXPORT_TEXT.problemPlaceholder}
              onChange={(problemDescription) => onChange({ problemDescription })}
            />
          </div>
          {eventLogsOffered && (
            <EventLogField checked={choices.includeEventLogs} entries={eventLogs} onChange={onToggleEventLogs} />
          )}
        </>
      )}
    </div>
  );
}
