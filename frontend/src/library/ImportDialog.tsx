// The import dialog: the kind of material, its path typed as text and, per kind, a password or a title.
// The library screen holds its state; the dialog only shows it and reports what the user does.
import type { FormEvent } from "react";
import { BLUE_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { LabelledField } from "../editor/fields";
import { ModalCard } from "../editor/ModalCard";
import { IMPORT_KIND_TEXT, IMPORT_TEXT } from "./libraryTexts";
import type { ImportKind } from "../types";

export interface ImportDialogProps {
  kind: ImportKind;
  path: string;
  secondField: string;
  /** The last failure, shown as the back end worded it. */
  error: string | null;
  onSelectKind: (kind: ImportKind) => void;
  onPathChange: (path: string) => void;
  onSecondFieldChange: (text: string) => void;
  onSubmit: () => void;
  onClose: () => void;
}

const KINDS = Object.keys(IMPORT_KIND_TEXT) as ImportKind[];

export function ImportDialog({
  kind: chosen,
  path,
  secondField,
  error,
  onSelectKind,
  onPathChange,
  onSecondFieldChange,
  onSubmit,
  onClose,
}: ImportDialogProps) {
  const kindText = IMPORT_KIND_TEXT[chosen];
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <ModalCard
      label={IMPORT_TEXT.dialog}
      heading={IMPORT_TEXT.heading}
      closeLabel={IMPORT_TEXT.close}
      onClose={onClose}
      widthClass="max-w-[32rem]"
    >
      <form onSubmit={submit} className="space-y-4">
        <div role="group" aria-label={IMPORT_TEXT.fileKinds} className="grid grid-cols-3 gap-2">
          {KINDS.map((kind) => (
            <LabelButton
              key={kind}
              label={IMPORT_KIND_TEXT[kind].button}
              onClick={() => onSelectKind(kind)}
              pressed={kind === chosen}
              className={`justify-center ${kind === chosen ? BLUE_BUTTON : OUTLINED_BUTTON}`}
            />
          ))}
        </div>
        <LabelledField
          label={kindText.pathLabel}
          placeholder={kindText.pathPlaceholder}
          value={path}
          onChange={onPathChange}
          required
        />
        {kindText.second && (
          <LabelledField
            label={kindText.second.label}
            password={kindText.second.password}
            value={secondField}
            onChange={onSecondFieldChange}
          />
        )}
        {error !== null && (
          <p
            role="alert"
            className="rounded-lg bg-rose-50 p-2 text-sm break-all text-rose-700 dark:bg-rose-950 dark:text-rose-200"
          >
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <LabelButton label={IMPORT_TEXT.cancel} onClick={onClose} className={OUTLINED_BUTTON} />
          <button type="submit" className={`rounded-md px-4 py-1.5 text-sm ${BLUE_BUTTON}`}>
            {IMPORT_TEXT.submit}
          </button>
        </div>
      </form>
    </ModalCard>
  );
}
