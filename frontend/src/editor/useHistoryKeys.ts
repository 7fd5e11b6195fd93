// Ctrl/Meta+Z undoes and Ctrl/Meta+Y or Ctrl/Meta+Shift+Z redoes, anywhere in the window: inside text
// fields too, where they act on the edit history instead of the field's own undo.
import { useEffect, useLayoutEffect, useRef } from "react";

export function historyKeyAction(event: KeyboardEvent): "undo" | "redo" | undefined {
  if (!event.ctrlKey && !event.metaKey) return undefined;
  const key = event.key.toLowerCase();
  if (key === "z") return event.shiftKey ? "redo" : "undo";
  if (key === "y") return "redo";
  return undefined;
}

export function useHistoryKeys(onUndo: () => void, onRedo: () => void) {
  const latest = useRef({ onUndo, onRedo });
  useLayoutEffect(() => {
    latest.current = { onUndo, onRedo };
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = historyKeyAction(event);
      if (!action) return;
      event.preventDefault();
      if (action === "undo") latest.current.onUndo();
      else latest.current.onRedo();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
