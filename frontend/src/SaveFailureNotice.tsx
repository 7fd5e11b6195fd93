// A short notice that a save of the open guide failed; it does not block the editor and goes away
// by itself or when closed.
import { useEffect } from "react";
import { CrossIcon } from "./icons";

const SHOWN_MILLISECONDS = 8000;
const CLOSE_LABEL = "閉じる";

interface SaveFailureNoticeProps {
  message: string;
  onDismiss: () => void;
}

export function SaveFailureNotice({ message, onDismiss }: SaveFailureNoticeProps) {
  useEffect(() => {
    const timer = setTimeout(onDismiss, SHOWN_MILLISECONDS);
    return () => clearTimeout(timer);
  }, [message, onDismiss]);
  return (
    <div
      role="status"
      className="fixed bottom-4 left-1/2 z-40 flex -translate-x-1/2 items-center gap-3 rounded-lg bg-rose-700 px-4 py-2 text-sm text-white shadow-lg"
    >
      <span>{message}</span>
      <button type="button" aria-label={CLOSE_LABEL} onClick={onDismiss}>
        <CrossIcon />
      </button>
    </div>
  );
}
