// The findings of the privacy scan, one row each, with the actions of a pending row.
import { BLUE_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { CheckCircleIcon } from "../icons";
import type { PrivacyFindingRow } from "../types";
import { piiKindLabels, PRIVACY_TEXT, STATUS_BADGES } from "./privacyTexts";

interface FindingsTableProps {
  findings: readonly PrivacyFindingRow[];
  busy: boolean;
  onMask: (finding: PrivacyFindingRow) => void;
  onIgnore: (finding: PrivacyFindingRow) => void;
}

const HEAD = "px-2 py-1.5 font-semibold";

export function FindingsTable({ findings, busy, onMask, onIgnore }: FindingsTableProps) {
  if (findings.length === 0) {
    return (
      <p className="flex items-center gap-2 p-3 text-sm text-green-700">
        <span className="text-green-600">
          <CheckCircleIcon />
        </span>
        {PRIVACY_TEXT.nothingFound}
      </p>
    );
  }
  return (
    <table className="w-full text-left text-sm">
      <thead className="sticky top-0 bg-slate-50 dark:bg-slate-800">
        <tr>
          <th className={HEAD}>{PRIVACY_TEXT.columnStep}</th>
          <th className={HEAD}>{PRIVACY_TEXT.columnKind}</th>
          <th className={HEAD}>{PRIVACY_TEXT.columnStatus}</th>
          <th className={`${HEAD} text-right`}>{PRIVACY_TEXT.columnAction}</th>
        </tr>
      </thead>
      <tbody>
        {findings.map((finding) => {
          const badge = STATUS_BADGES[finding.status];
          return (
            <tr key={finding.findingId} className="border-t border-slate-200 dark:border-slate-700">
              <td className="px-2 py-1.5">{finding.stepLabel}</td>
              <td className="px-2 py-1.5">{piiKindLabels[finding.kind] ?? finding.kind}</td>
              <td className="px-2 py-1.5">
                <span className={`rounded px-1.5 py-0.5 text-xs ${badge.className}`}>{badge.text}</span>
              </td>
              <td className="px-2 py-1.5 text-right">
                {finding.status === "pending" && (
                  <span className="inline-flex gap-1">
                    <LabelButton
                      label={PRIVACY_TEXT.mask}
                      disabled={busy}
                      onClick={() => onMask(finding)}
                      className={BLUE_BUTTON}
                    />
                    <LabelButton
                      label={PRIVACY_TEXT.ignore}
                      disabled={busy}
                      onClick={() => onIgnore(finding)}
                      className={OUTLINED_BUTTON}
                    />
                  </span>
                )}
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
