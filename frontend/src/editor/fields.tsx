// Labelled fields of the editing pane and the dialogs.
import { useId, type KeyboardEvent, type ReactNode } from "react";

export const TEXT_INPUT_CLASS =
  "w-full rounded-md border border-slate-300 bg-white px-2 py-1.5 text-sm focus:border-blue-500 focus:outline-none dark:border-slate-600 dark:bg-slate-900";

interface FieldProps {
  label: string;
  value: string;
  onChange: (text: string) => void;
  /** A text area of this many rows; a one-line field without. */
  rows?: number;
  placeholder?: string;
  /** A colour picker in place of the text field. */
  color?: boolean;
  /** A masked field for a secret. */
  password?: boolean;
  required?: boolean;
  onKeyDown?: (event: KeyboardEvent) => void;
  /** Shown beside the field, such as its button. */
  beside?: ReactNode;
}

export function LabelledField({
  label,
  value,
  onChange,
  rows,
  placeholder,
  color,
  password,
  required,
  onKeyDown,
  beside,
}: FieldProps) {
  const id = useId();
  const common = {
    id,
    value,
    placeholder,
    required,
    onKeyDown,
    className: color ? "h-9 w-full cursor-pointer rounded-md border border-slate-300" : TEXT_INPUT_CLASS,
  };
  const control = rows ? (
    <textarea {...common} rows={rows} onChange={(event) => onChange(event.target.value)} />
  ) : (
    <input
      {...common}
      type={color ? "color" : password ? "password" : "text"}
      onChange={(event) => onChange(event.target.value)}
    />
  );
  return (
    <div className="space-y-1">
      <label htmlFor={id} className="block text-sm font-semibold text-slate-600 dark:text-slate-300">
        {label}
      </label>
      {beside ? (
        <div className="flex gap-2">
          {control}
          {beside}
        </div>
      ) : (
        control
      )}
    </div>
  );
}
