// The tab bar and the format grid of the export dialog. Formats the policy forbids are listed but
// cannot be chosen.
import { exportTabs, formatsOfTab } from "../exportFormats";
import { EXPORT_TEXT } from "./exportTexts";

interface FormatPickerProps {
  tab: string;
  format: string;
  blockedFormats: readonly string[];
  onChoose: (tab: string, format: string) => void;
}

/** The format chosen on switching to `tab`: the current one when it belongs there, else the tab's first
 *  allowed format, else its first format all the same. */
export function formatOnTab(tab: string, format: string, blockedFormats: readonly string[]): string {
  const formats = formatsOfTab(tab);
  if (formats.some((f) => f.id === format)) return format;
  return (formats.find((f) => !blockedFormats.includes(f.id)) ?? formats[0]).id;
}

export function FormatPicker({ tab, format, blockedFormats, onChoose }: FormatPickerProps) {
  return (
    <div>
      <div role="tablist" aria-label={EXPORT_TEXT.tabList} className="mb-3 flex gap-1 border-b border-slate-200 dark:border-slate-700">
        {exportTabs.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="tab"
            aria-selected={entry.id === tab}
            onClick={() => onChoose(entry.id, formatOnTab(entry.id, format, blockedFormats))}
            className={`-mb-px border-b-2 px-3 py-1.5 text-sm font-semibold ${entry.id === tab ? "border-blue-600 text-blue-700 dark:text-blue-300" : "border-transparent text-slate-500 hover:text-slate-800"}`}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        {formatsOfTab(tab).map((entry) => {
          const blocked = blockedFormats.includes(entry.id);
          return (
            <button
              key={entry.id}
              type="button"
              aria-pressed={entry.id === format}
              disabled={blocked}
              onClick={() => onChoose(tab, entry.id)}
              className={`rounded-lg border-2 p-3 text-left disabled:cursor-not-allowed disabled:opacity-40 ${entry.id === format ? "border-blue-600 bg-blue-50 dark:bg-blue-950" : "border-slate-200 hover:border-slate-400 dark:border-slate-700"}`}
            >
              <span className="block text-sm font-bold">{entry.label}</span>
              <span className="block text-xs text-slate-500">{blocked ? EXPORT_TEXT.blocked : entry.desc}</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
