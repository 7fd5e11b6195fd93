// The size of the editor's view, the display scale of the picture in it, and which key presses the
// editor takes from the window.

export interface Size {
  width: number;
  height: number;
}

interface WindowSize {
  innerWidth: number;
  innerHeight: number;
}

const VIEW_SHARE = 0.58;
const MIN_VIEW = 240;
const MIN_SCALE = 0.15;
/** Room left beside the canvas inside the container (its scroll bar). */
const CONTAINER_MARGIN = 20;

/** The view size before the first measurement. */
export function initialViewSize(win: WindowSize | undefined): Size {
  if (!win) return { width: 760, height: 520 };
  return {
    width: Math.max(320, Math.round(win.innerWidth * VIEW_SHARE)),
    height: Math.max(260, Math.round(win.innerHeight * VIEW_SHARE)),
  };
}

/** The view size measured from the container's inner width (when there is a container) and the window. */
export function measuredViewSize(containerWidth: number | undefined, win: WindowSize): Size {
  const width =
    containerWidth === undefined ? Math.round(win.innerWidth * VIEW_SHARE) : containerWidth - CONTAINER_MARGIN;
  return { width: Math.max(MIN_VIEW, width), height: Math.max(MIN_VIEW, Math.round(win.innerHeight * VIEW_SHARE)) };
}

/** The picture fitted into the view, never above its own size and never below 15 %. */
export function displayScale(picture: Size, view: Size): number {
  return Math.max(MIN_SCALE, Math.min(1, view.width / picture.width, view.height / picture.height));
}

export const canvasSize = (picture: Size, scale: number): Size => ({
  width: Math.round(picture.width * scale),
  height: Math.round(picture.height * scale),
});

export const picturePoint = (canvas: { x: number; y: number }, scale: number) => ({
  x: Math.round(canvas.x / scale),
  y: Math.round(canvas.y / scale),
});

/** The input types into which the user types text, where Delete and Backspace edit that text.
 *  Sliders, colour pickers, check boxes and buttons take no text, so the keys stay the editor's. */
const TEXT_ENTRY_TYPES = new Set([
  "text",
  "search",
  "url",
  "tel",
  "email",
  "password",
  "number",
  "date",
  "datetime-local",
  "month",
  "time",
  "week",
]);

/** Whether a key press goes to a place where the user types or chooses: a text input, a text area, a
 *  drop-down or an editable element (Delete then edits that, not the drawing). */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLInputElement) return TEXT_ENTRY_TYPES.has(target.type);
  return (
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    target.closest('[contenteditable]:not([contenteditable="false"])') !== null
  );
}

export type EditorKeyAction = "clear" | "delete" | null;

/** What a key pressed on the window does in the editor: Escape always clears, Delete and Backspace
 *  delete only when the key does not go to a field. */
export function editorKeyAction(key: string, target: EventTarget | null): EditorKeyAction {
  if (key === "Escape") return "clear";
  if ((key === "Delete" || key === "Backspace") && !isTypingTarget(target)) return "delete";
  return null;
}
