// What the annotation editor takes from the page: the capture's picture (a late answer for an older
// picture is dropped, and no other picture stands in while it loads), the measured view size, and
// the window's keys.
import { useEffect, useRef, useState, type RefObject } from "react";
import { backend } from "../backend";
import { editorKeyAction, initialViewSize, measuredViewSize, type Size } from "./viewLayout";

/** The picture of `imageFile` as `sha256` names it, once loaded; null while it loads or when it cannot
 *  be loaded, so that no other picture (another step's, or an earlier one of this capture) is ever
 *  shown in its place. */
export function usePicture(imageFile: string, sha256: string): HTMLImageElement | null {
  const key = `${imageFile}\n${sha256}`;
  const [loaded, setLoaded] = useState<{ key: string; image: HTMLImageElement } | null>(null);
  useEffect(() => {
    let current = true;
    const image = new Image();
    image.onload = () => {
      if (current) setLoaded({ key, image });
    };
    backend
      .loadImageUrl(imageFile)
      .then((url) => {
        if (current) image.src = url;
      })
      .catch(() => undefined);
    return () => {
      current = false;
      image.onload = null;
      // Never shown again once another picture is asked for: a full-screen picture takes megabytes
      // once decoded, let go of at once instead of whenever its element is collected.
      image.removeAttribute("src");
    };
  }, [key, imageFile]);
  return loaded?.key === key ? loaded.image : null;
}

const windowSize = () => (typeof window === "undefined" ? undefined : window);

/** The view size, measured from the container and the window whenever either changes size. */
export function useViewSize(container: RefObject<HTMLElement | null>): Size {
  const [view, setView] = useState(() => initialViewSize(windowSize()));
  useEffect(() => {
    const measure = () => setView(measuredViewSize(container.current?.clientWidth, window));
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    if (container.current) observer?.observe(container.current);
    window.addEventListener("resize", measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [container]);
  return view;
}

export interface EditorKeys {
  onShift: (held: boolean) => void;
  onClear: () => void;
  onDelete: () => void;
}

/** Shift, Escape, Delete and Backspace on the whole window while the editor is shown. */
export function useEditorKeys(keys: EditorKeys) {
  const latest = useRef(keys);
  latest.current = keys;
  useEffect(() => {
    const down = (event: KeyboardEvent) => {
      if (event.key === "Shift") latest.current.onShift(true);
      const action = editorKeyAction(event.key, event.target);
      if (action === "clear") latest.current.onClear();
      if (action === "delete") {
        event.preventDefault();
        latest.current.onDelete();
      }
    };
    const up = (event: KeyboardEvent) => {
      if (event.key === "Shift") latest.current.onShift(false);
    };
    const blur = () => latest.current.onShift(false);
    window.addEventListener("keydown", down);
    window.addEventListener("keyup", up);
    window.addEventListener("blur", blur);
    return () => {
      window.removeEventListener("keydown", down);
      window.removeEventListener("keyup", up);
      window.removeEventListener("blur", blur);
    };
  }, []);
}
