// The question before a handbook is deleted, shown above the manager.
import { OUTLINED_BUTTON, RED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { ModalDialog } from "../ModalDialog";
import { displayTitle } from "./handbookModel";
import { HANDBOOK_TEXT as T } from "./handbookTexts";

interface HandbookDeleteConfirmProps {
  title: string;
  onCancel: () => void;
  onConfirm: () => void;
}

export function HandbookDeleteConfirm({ title, onCancel, onConfirm }: HandbookDeleteConfirmProps) {
  return (
    <ModalDialog label={T.confirmDialog} width="max-w-md">
      <h2 className="mb-2 text-lg font-bold">{T.confirmHeading}</h2>
      <p className="mb-4 text-sm">{T.confirmBefore + displayTitle(title) + T.confirmAfter}</p>
      <div className="flex justify-end gap-2">
        <LabelButton label={T.cancel} onClick={onCancel} className={OUTLINED_BUTTON} />
        <LabelButton label={T.confirmDelete} onClick={onConfirm} className={RED_BUTTON} />
      </div>
    </ModalDialog>
  );
}
