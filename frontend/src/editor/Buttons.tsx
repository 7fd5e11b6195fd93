// The two button shapes of the editor: a labelled button with an icon, and an icon-only button whose
// label is its accessible name and tooltip.
import type { ComponentType, MouseEvent } from "react";

interface ButtonProps {
  label: string;
  icon?: ComponentType;
  onClick: (event: MouseEvent) => void;
  disabled?: boolean;
  className?: string;
  /** Marks a toggle or a choice among buttons as on or off. */
  pressed?: boolean;
  /** The accessible name when it differs from the shown label. */
  ariaLabel?: string;
  /** The id of the text that says more, such as why the button is disabled. */
  describedBy?: string;
}

const BASE =
  "inline-flex items-center gap-1.5 rounded-md text-sm font-medium transition disabled:cursor-not-allowed disabled:opacity-40";

export function LabelButton({
  label,
  icon: Icon,
  onClick,
  disabled,
  className = "",
  pressed,
  ariaLabel,
  describedBy,
}: ButtonProps) {
  return (
    <button
      type="button"
      aria-label={ariaLabel}
      aria-describedby={describedBy}
      onClick={onClick}
      disabled={disabled}
      aria-pressed={pressed}
      className={`${BASE} px-2.5 py-1.5 ${className}`}
    >
      {Icon && <Icon />}
      {label}
    </button>
  );
}

export function IconButton({
  label,
  icon: Icon,
  onClick,
  disabled,
  className = "",
}: ButtonProps & { icon: ComponentType }) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      onClick={onClick}
      disabled={disabled}
      className={`${BASE} p-1 hover:bg-slate-200 dark:hover:bg-slate-700 ${className}`}
    >
      <Icon />
    </button>
  );
}
