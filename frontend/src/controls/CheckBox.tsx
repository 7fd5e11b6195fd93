// A check box with its text as its label.
import type { ReactNode } from "react";

interface CheckBoxProps {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  className?: string;
  /** Shown under the label, inside the same box. */
  children?: ReactNode;
}

export function CheckBox({ label, checked, onChange, className = "", children }: CheckBoxProps) {
  return (
    <div className={className}>
      <label className="flex cursor-pointer items-start gap-2 text-sm">
        <input
          type="checkbox"
          checked={checked}
          onChange={(event) => onChange(event.target.checked)}
          className="mt-0.5 h-4 w-4 shrink-0 accent-blue-600"
        />
        {label}
      </label>
      {children}
    </div>
  );
}
