// The tab bar and the format grid of the export dialog. Formats the policy forbids are listed but
// cannot be chosen.
import { exportTabs, formatsOfTab } from "../exportFormats";
import { LockIcon } from "../icons";
import { BLOCKED_REASON } from "../controls/buttonStyles";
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
      <div
        role="tablist"
        aria-label={EXPORT_TEXT.tabList}
        className="mb-3 flex gap-1 border-b border-slate-200 dark:border-slate-700"
      >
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
          const chosen = entry.id === format;
          // A blocked card is greyed, dashed and locked rather than faded as a whole, so that the
          // reason under its name stays readable; the chosen card keeps its blue outline either way.
          const border = chosen
            ? "border-blue-600"
            : blocked
              ? "border-slate-300 dark:border-slate-600"
              : "border-slate-200 hover:border-slate-400 dark:border-slate-700";
          const fill = blocked
            ? "cursor-not-allowed border-dashed bg-slate-50 text-slate-500 dark:bg-slate-900 dark:text-slate-400"
            : chosen
              ? "bg-blue-50 dark:bg-blue-950"
              : "";
          return (
            <button
              key={entry.id}
              type="button"
              aria-pressed={chosen}
              disabled={blocked}
              onClick={() => onChoose(tab, entry.id)}
              className={`rounded-lg border-2 p-3 text-left ${border} ${fill}`}
            >
              <span className="block text-sm font-bold">{entry.label}</span>
              {blocked ? (
                <span className={`flex items-center gap-1 text-xs ${BLOCKED_REASON}`}>
                  <LockIcon />
                  {EXPORT_TEXT.blocked}
                </span>
              ) : (
                <span className="block text-xs text-slate-500">{entry.desc}</span>
              )}
            </button>
          );
        })}
      </div>
    </div>
  );
}
