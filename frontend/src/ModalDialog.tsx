// The frame of every modal dialog: a card centred over a half-dark backdrop that covers the window.
// Clicking the backdrop or pressing Escape does not close it; only the dialog's own buttons do.
import type { FormEvent, ReactNode } from "react";

interface ModalDialogProps {
  label: string;
  /** Tailwind width limit of the card, e.g. "max-w-md". */
  width: string;
  /** A darker backdrop, for the dialog that must be read before anything else. */
  dark?: boolean;
  /** Renders the card as a form submitted by its submit button or by Enter in a text field. */
  onSubmit?: (event: FormEvent<HTMLFormElement>) => void;
  className?: string;
  children: ReactNode;
}

export function ModalDialog({ label, width, dark, onSubmit, className, children }: ModalDialogProps) {
  const cardClass = `w-full ${width} rounded-2xl bg-white p-6 shadow-2xl dark:bg-slate-800 ${className ?? ""}`;
  return (
    <div className={`fixed inset-0 z-50 flex items-center justify-center p-4 ${dark ? "bg-black/70" : "bg-black/50"}`}>
      {onSubmit ? (
        <form role="dialog" aria-modal="true" aria-label={label} className={cardClass} onSubmit={onSubmit}>
          {children}
        </form>
      ) : (
        <div role="dialog" aria-modal="true" aria-label={label} className={cardClass}>
          {children}
        </div>
      )}
    </div>
  );
}
