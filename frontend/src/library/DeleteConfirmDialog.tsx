// Asks before a guide is deleted: the only deletion in the application that is confirmed.
import { OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { ModalCard } from "../editor/ModalCard";
import { DELETE_TEXT } from "./libraryTexts";
import { ROSE_BUTTON } from "./libraryStyles";

interface DeleteConfirmDialogProps {
  title: string;
  onCancel: () => void;
  onConfirm: () => void;
}

export function DeleteConfirmDialog({ title, onCancel, onConfirm }: DeleteConfirmDialogProps) {
  return (
    <ModalCard label={DELETE_TEXT.dialog} heading={DELETE_TEXT.heading} widthClass="max-w-[28rem]">
      <p className="text-sm text-slate-600 dark:text-slate-300">
        {DELETE_TEXT.before + (title || DELETE_TEXT.untitled) + DELETE_TEXT.after}
      </p>
      <div className="mt-5 flex justify-end gap-2">
        <LabelButton label={DELETE_TEXT.cancel} onClick={onCancel} className={OUTLINED_BUTTON} />
        <LabelButton label={DELETE_TEXT.confirm} onClick={onConfirm} className={ROSE_BUTTON} />
      </div>
    </ModalCard>
  );
}
