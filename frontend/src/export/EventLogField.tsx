// The event-log box of a problem report, with the loaded entries under it so the user reads what will
// be packed before saving.
import { CheckBox } from "../controls/CheckBox";
import type { EventLogEntry } from "../types";
import { EXPORT_TEXT } from "./exportTexts";

interface EventLogFieldProps {
  checked: boolean;
  entries: readonly EventLogEntry[];
  onChange: (checked: boolean) => void;
}

export function EventLogField({ checked, entries, onChange }: EventLogFieldProps) {
  return (
    <CheckBox label={EXPORT_TEXT.includeEventLogs} checked={checked} onChange={onChange}>
      {checked && (
        <ul
          aria-label={EXPORT_TEXT.includeEventLogs}
          className="mt-1 max-h-28 overflow-y-auto rounded border border-slate-200 p-2 font-mono text-xs dark:border-slate-700"
        >
          {entries.length === 0 ? (
            <li>{EXPORT_TEXT.noEventLogs}</li>
          ) : (
            entries.map((entry, index) => (
              <li key={index}>{`[${entry.channel}/${entry.level}] ${entry.summary} (${entry.timeCreated})`}</li>
            ))
          )}
        </ul>
      )}
    </CheckBox>
  );
}
