// The import dialog's state, kept by the library screen so that closing the dialog keeps the typed
// path, the second field and the last error until it opens again.
import { useState } from "react";
import { failureMessage } from "../backend/api";
import type { ImportKind } from "../types";

/** Imports the file or folder; resolves once the imported guide is open, rejects with the failure. */
export type ImportAction = (kind: ImportKind, path: string, secondField: string) => Promise<unknown>;

export interface ImportForm {
  /** null while the dialog is closed. */
  kind: ImportKind | null;
  path: string;
  secondField: string;
  error: string | null;
}

const CLOSED: ImportForm = { kind: null, path: "", secondField: "", error: null };

export function useImportForm(onImport: ImportAction) {
  const [form, setForm] = useState(CLOSED);
  const change = (patch: Partial<ImportForm>) => setForm((current) => ({ ...current, ...patch }));

  // A blank path is ignored without a message; an empty one never gets here (the field is required).
  const submit = async () => {
    const path = form.path.trim();
    if (form.kind === null || path === "") return;
    change({ error: null });
    try {
      await onImport(form.kind, path, form.secondField.trim());
      setForm(CLOSED);
    } catch (failure) {
      change({ error: failureMessage(failure) });
    }
  };

  return {
    form,
    open: () => change({ kind: "zvale" }),
    close: () => change({ kind: null }),
    // Another kind empties the second field, so a typed password never shows as a plain title.
    selectKind: (kind: ImportKind) =>
      setForm((current) => (current.kind === kind ? current : { ...current, kind, secondField: "" })),
    setPath: (path: string) => change({ path }),
    setSecondField: (secondField: string) => change({ secondField }),
    submit,
  };
}
