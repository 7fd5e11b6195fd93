// The floating panel that shows a screenshot just taken: copy it, pin it as a translucent resizable
// view over the page, or add it to the open guide as a step. Its settings live as long as the panel:
// a new shot while it is open only swaps the picture.
import { useEffect, useId, useRef, useState } from "react";
import { CheckBox } from "../controls/CheckBox";
import { BLUE_BUTTON } from "../controls/buttonStyles";
import { IconButton, LabelButton } from "../editor/Buttons";
import { CopyIcon, CrossIcon, FilePlusIcon, PinIcon } from "../icons";
import type { CaptureImageResult } from "../types";
import { SHOT_TEXT } from "./captureTexts";
import { copyPictureToClipboard } from "./pictureClipboard";

export interface SingleShotPanelProps {
  shot: CaptureImageResult;
  /** Why the shot cannot be added to a guide now; the add button is offered only without one. */
  addBlocker: string | null;
  onAddToCurrentGuide: () => void;
  onClose: () => void;
}

const COPIED_LABEL_MS = 2000;
const GREY_BUTTON = "bg-slate-200 hover:bg-slate-300 dark:bg-slate-700 dark:hover:bg-slate-600";
const AMBER_BUTTON = "bg-amber-400 text-amber-950 hover:bg-amber-500";

export function SingleShotPanel({ shot, addBlocker, onAddToCurrentGuide, onClose }: SingleShotPanelProps) {
  const blockerId = useId();
  const [pinned, setPinned] = useState(false);
  const [opacity, setOpacity] = useState(100);
  const [size, setSize] = useState(100);
  const [clickThrough, setClickThrough] = useState(false);
  const [copied, copy] = useCopiedFlag(() => copyPictureToClipboard(shot.imageDataUrl));

  return (
    <div
      role="dialog"
      aria-label={SHOT_TEXT.panel}
      style={{ opacity: pinned ? opacity / 100 : 1 }}
      className="fixed right-6 bottom-6 z-40 w-96 rounded-xl border border-slate-200 bg-white p-3 shadow-2xl dark:border-slate-700 dark:bg-slate-900"
    >
      <div className="mb-2 flex items-center justify-between gap-2">
        <h2 className="text-sm font-bold">{pinned ? SHOT_TEXT.pinnedTitle : SHOT_TEXT.title}</h2>
        <IconButton label={SHOT_TEXT.close} icon={CrossIcon} onClick={onClose} />
      </div>
      <div className="max-h-56 overflow-auto rounded-md border border-slate-200 dark:border-slate-700">
        <img
          src={shot.imageDataUrl}
          alt={SHOT_TEXT.picture}
          style={{
            width: `${size}%`,
            height: "auto",
            maxWidth: "none",
            pointerEvents: clickThrough ? "none" : undefined,
          }}
        />
      </div>
      {pinned && (
        <div className="mt-2 space-y-2 rounded-md bg-slate-100 p-2 dark:bg-slate-800">
          <Slider label={SHOT_TEXT.opacityBefore} value={opacity} min={30} max={100} onChange={setOpacity} />
          <Slider label={SHOT_TEXT.sizeBefore} value={size} min={50} max={150} onChange={setSize} />
          <CheckBox label={SHOT_TEXT.clickThrough} checked={clickThrough} onChange={setClickThrough} />
        </div>
      )}
      <div className="mt-3 grid grid-cols-3 gap-2">
        <LabelButton
          label={copied ? SHOT_TEXT.copied : SHOT_TEXT.copy}
          icon={CopyIcon}
          onClick={copy}
          className={`justify-center ${GREY_BUTTON}`}
        />
        <LabelButton
          label={pinned ? SHOT_TEXT.unpin : SHOT_TEXT.pin}
          icon={PinIcon}
          pressed={pinned}
          onClick={() => setPinned(!pinned)}
          className={`justify-center ${pinned ? AMBER_BUTTON : GREY_BUTTON}`}
        />
        <LabelButton
          label={SHOT_TEXT.addToGuide}
          icon={FilePlusIcon}
          disabled={addBlocker !== null}
          describedBy={addBlocker !== null ? blockerId : undefined}
          onClick={onAddToCurrentGuide}
          className={`justify-center ${BLUE_BUTTON}`}
        />
      </div>
      {addBlocker !== null && (
        <p id={blockerId} className="mt-2 text-right text-xs text-slate-700 dark:text-slate-300">
          {addBlocker}
        </p>
      )}
    </div>
  );
}

// "Copied" shows for a while after a copy that succeeded; a failed copy leaves the plain label, so the
// user is never told that something is on the clipboard when it is not.
function useCopiedFlag(write: () => Promise<void>): [boolean, () => void] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = () => {
    write().then(
      () => {
        clearTimeout(timer.current);
        setCopied(true);
        timer.current = setTimeout(() => setCopied(false), COPIED_LABEL_MS);
      },
      () => undefined,
    );
  };
  return [copied, copy];
}

interface SliderProps {
  /** The text before the value, e.g. "大きさ: ". */
  label: string;
  value: number;
  min: number;
  max: number;
  onChange: (value: number) => void;
}

function Slider({ label, value, min, max, onChange }: SliderProps) {
  const id = useId();
  return (
    <div className="text-sm">
      <span id={id}>{`${label}${value}%`}</span>
      <input
        type="range"
        aria-labelledby={id}
        min={min}
        max={max}
        step={1}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
        className="block w-full accent-blue-600"
      />
    </div>
  );
}
