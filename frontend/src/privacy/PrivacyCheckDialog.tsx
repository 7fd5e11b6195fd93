// The last stop before an export: lists the personal-data candidates of the latest scan, lets the user
// pixelate or accept each one, and asks for a visual check. The root carries out every action, rescans
// and hands over the new result; this dialog only keeps the tick and the busy state of mask-all. It
// opens before the first scan has answered and shows, while any scan runs, that the check is at work.
import { useState } from "react";
import { CheckBox } from "../controls/CheckBox";
import { BLUE_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { ModalCard } from "../editor/ModalCard";
import { ShieldAlertIcon, WarningIcon } from "../icons";
import type { PrivacyScanProgress, PrivacyScanResult } from "../types";
import { FindingsTable } from "./FindingsTable";
import { pendingMaskGroups } from "./maskGroups";
import { PRIVACY_TEXT } from "./privacyTexts";

export interface PrivacyCheckDialogProps {
  /** The latest scan; null while the first one runs. */
  scanResult: PrivacyScanResult | null;
  /** A scan is under way: the result shown, if any, may be about to change. */
  scanning: boolean;
  /** How many of the guide's pictures the running scan has checked, once the back end tells. */
  progress?: PrivacyScanProgress | null;
  /** Settles once the root has masked, rescanned and handed over the new result. */
  onMaskFindings: (captureId: string, findingIds: string[]) => Promise<void>;
  onIgnoreFinding: (captureId: string, findingId: string) => void | Promise<void>;
  onConfirmAndContinue: (acknowledged: boolean) => void;
  onCancel: () => void;
}

// A failed action leaves the last result on screen; the root shows nothing either.
const ignoreFailure = () => undefined;

export function PrivacyCheckDialog({
  scanResult,
  scanning,
  progress = null,
  onMaskFindings,
  onIgnoreFinding,
  onConfirmAndContinue,
  onCancel,
}: PrivacyCheckDialogProps) {
  const [confirmed, setConfirmed] = useState(false);
  const [busy, setBusy] = useState(false);
  const findings = scanResult?.findings ?? [];
  const pendingCount = findings.filter((finding) => finding.status === "pending").length;

  // One call per capture, each awaited: every call makes the root rescan the whole guide.
  const maskAll = async () => {
    setBusy(true);
    try {
      for (const group of pendingMaskGroups(findings)) await onMaskFindings(group.captureId, group.findingIds);
    } catch {
      // The remaining captures stay pending.
    } finally {
      setBusy(false);
    }
  };

  return (
    <ModalCard
      label={PRIVACY_TEXT.dialog}
      heading={PRIVACY_TEXT.dialog}
      closeLabel={PRIVACY_TEXT.close}
      onClose={onCancel}
      widthClass="max-w-[42rem]"
      icon={
        <span className="text-amber-500">
          <ShieldAlertIcon />
        </span>
      }
    >
      <div className="space-y-3">
        <div className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950 dark:text-amber-100">
          <p className="font-bold">{PRIVACY_TEXT.noticeTitle}</p>
          <p>{PRIVACY_TEXT.noticeBody}</p>
        </div>
        {scanning && (
          <p role="status" className="flex items-center gap-2 text-sm font-semibold text-slate-700 dark:text-slate-200">
            <span
              aria-hidden="true"
              className="size-4 shrink-0 animate-spin rounded-full border-2 border-blue-600 border-t-transparent"
            />
            {PRIVACY_TEXT.scanning}
            {progress !== null &&
              PRIVACY_TEXT.progressBefore +
                progress.checkedPictures +
                PRIVACY_TEXT.progressJoin +
                progress.totalPictures +
                PRIVACY_TEXT.progressAfter}
          </p>
        )}
        {scanResult && scanResult.warnings.length > 0 && (
          <ul className="space-y-1 text-sm text-red-600">
            {scanResult.warnings.map((warning, index) => (
              <li key={index} className="flex items-center gap-1.5">
                <WarningIcon />
                {warning.stepLabel + PRIVACY_TEXT.warningSeparator + warning.message}
              </li>
            ))}
          </ul>
        )}
        {scanResult && (
          <div className="max-h-64 overflow-y-auto rounded-lg border border-slate-200 dark:border-slate-700">
            <FindingsTable
              findings={findings}
              busy={busy}
              onMask={(finding) => void onMaskFindings(finding.captureId, [finding.findingId]).catch(ignoreFailure)}
              onIgnore={(finding) =>
                void Promise.resolve(onIgnoreFinding(finding.captureId, finding.findingId)).catch(ignoreFailure)
              }
            />
          </div>
        )}
        <CheckBox label={PRIVACY_TEXT.visuallyChecked} checked={confirmed} onChange={setConfirmed} />
        {pendingCount > 0 && (
          <p className="text-sm text-amber-700">
            {PRIVACY_TEXT.pendingBefore + pendingCount + PRIVACY_TEXT.pendingAfter}
          </p>
        )}
        <div className="flex items-center justify-between gap-2 pt-2">
          <div>
            {pendingCount > 0 && (
              <LabelButton
                label={PRIVACY_TEXT.maskAllBefore + pendingCount + PRIVACY_TEXT.maskAllAfter}
                disabled={busy}
                onClick={() => void maskAll()}
                className="bg-amber-500 font-semibold text-white hover:bg-amber-600"
              />
            )}
          </div>
          <div className="flex gap-2">
            <LabelButton label={PRIVACY_TEXT.back} onClick={onCancel} className={OUTLINED_BUTTON} />
            <LabelButton
              label={PRIVACY_TEXT.confirm}
              disabled={busy || scanning || scanResult === null || !confirmed || pendingCount > 0}
              onClick={() => onConfirmAndContinue(confirmed)}
              className={BLUE_BUTTON}
            />
          </div>
        </div>
      </div>
    </ModalCard>
  );
}
