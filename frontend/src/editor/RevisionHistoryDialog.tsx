// Lists the earlier stored versions of the guide, newest first as received, and restores one of them.
import type { RevisionSummary } from "../types";
import { REVISION_TEXT } from "./editorTexts";
import { ModalCard } from "./ModalCard";

export interface RevisionHistoryDialogProps {
  revisions: RevisionSummary[];
  onRestore: (revisionId: string) => Promise<void>;
  onClose: () => void;
}

export function RevisionHistoryDialog({ revisions, onRestore, onClose }: RevisionHistoryDialogProps) {
  // A failed restore leaves the dialog open and says nothing.
  const restore = (revisionId: string) => onRestore(revisionId).then(onClose, () => undefined);
  return (
    <ModalCard
      label={REVISION_TEXT.dialog}
      heading={REVISION_TEXT.heading}
      closeLabel={REVISION_TEXT.close}
      onClose={onClose}
      widthClass="max-w-md"
    >
      {revisions.length === 0 ? (
        <p className="text-sm text-slate-500">{REVISION_TEXT.empty}</p>
      ) : (
        <ul className="max-h-64 space-y-2 overflow-y-auto">
          {revisions.map((revision) => (
            <li
              key={revision.revisionId}
              className="flex items-center justify-between gap-2 rounded-lg border border-slate-200 p-2 dark:border-slate-700"
            >
              <div>
                <p className="text-sm font-bold">{revision.savedAt}</p>
                <p className="text-xs text-slate-500">{revision.stepCount + REVISION_TEXT.stepsSuffix}</p>
              </div>
              <button
                type="button"
                onClick={() => void restore(revision.revisionId)}
                className="rounded-md bg-blue-600 px-3 py-1.5 text-sm font-semibold text-white hover:bg-blue-700"
              >
                {REVISION_TEXT.restore}
              </button>
            </li>
          ))}
        </ul>
      )}
    </ModalCard>
  );
}
