// The small button of the editor's bars; the active choice is highlighted and announced as pressed.
import type { ReactNode } from "react";

interface ChoiceButtonProps {
  active?: boolean;
  onClick: () => void;
  title?: string;
  ariaLabel?: string;
  className?: string;
  children: ReactNode;
}

export function ChoiceButton({
  active = false,
  onClick,
  title,
  ariaLabel,
  className = "",
  children,
}: ChoiceButtonProps) {
  return (
    <button
      type="button"
      aria-pressed={active}
      aria-label={ariaLabel}
      title={title}
      onClick={onClick}
      className={`rounded-md px-2 py-1 text-xs font-medium transition ${
        active ? "bg-sky-600 text-white" : "bg-white text-slate-700 ring-1 ring-slate-300 hover:bg-slate-100"
      } ${className}`}
    >
      {children}
    </button>
  );
}
