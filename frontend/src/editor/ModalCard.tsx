// A modal card over a half-dark backdrop. Neither the backdrop nor Escape closes it: only its own buttons.
// Without onClose it has no cross, and its own content offers the way out.
import type { ReactNode } from "react";
import { CrossIcon } from "../icons";
import { IconButton } from "./Buttons";

interface ModalCardProps {
  label: string;
  heading: string;
  closeLabel?: string;
  onClose?: () => void;
  widthClass: string;
  /** Shown before the heading. */
  icon?: ReactNode;
  heightClass?: string;
  children: ReactNode;
}

export function ModalCard({
  label,
  heading,
  closeLabel,
  onClose,
  widthClass,
  icon,
  heightClass = "max-h-[90vh]",
  children,
}: ModalCardProps) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={label}
        className={`w-full ${widthClass} ${heightClass} overflow-y-auto rounded-2xl bg-white p-5 shadow-2xl dark:bg-slate-900`}
      >
        <div className="mb-4 flex items-center justify-between gap-2">
          <h2 className="flex items-center gap-2 text-lg font-bold">
            {icon}
            {heading}
          </h2>
          {onClose && <IconButton label={closeLabel ?? ""} icon={CrossIcon} onClick={onClose} />}
        </div>
        {children}
      </div>
    </div>
  );
}
