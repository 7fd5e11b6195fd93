// Why a recording or a screen capture the user just started did not happen (the session cannot be
// recorded, say): shown at the top of the screen whose button started it, until closed, since such an
// answer asks the user to do something before trying again.
import { CrossIcon } from "./icons";

const CLOSE_LABEL = "閉じる";

interface ActionFailureNoticeProps {
  message: string;
  onDismiss: () => void;
}

export function ActionFailureNotice({ message, onDismiss }: ActionFailureNoticeProps) {
  return (
    <div role="alert" className="flex items-start gap-3 bg-rose-700 px-4 py-2 text-sm text-white">
      <span className="flex-1">{message}</span>
      <button type="button" aria-label={CLOSE_LABEL} onClick={onDismiss}>
        <CrossIcon />
      </button>
    </div>
  );
}
