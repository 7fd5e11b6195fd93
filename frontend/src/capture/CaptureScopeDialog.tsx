// Asks what a recording captures: a whole display, one window or a rectangle drawn on the desktop.
// While it is open a red frame on the real screen follows the current choice, so the user sees what
// will be recorded; the frame is hidden again whenever the dialog goes away.
import { useEffect, useId, useState, type ComponentType } from "react";
import { backend } from "../backend";
import { ChoiceButton } from "../annotation/ChoiceButton";
import { BLUE_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { ModalCard } from "../editor/ModalCard";
import { AppWindowIcon, DashedSquarePointerIcon, MonitorIcon, SquareIcon } from "../icons";
import type { CaptureScope, CaptureTargets, Rect } from "../types";
import { SCOPE_TEXT } from "./captureTexts";
import {
  displayLabel,
  initialChoice,
  previewRect,
  scopeOf,
  windowLabel,
  type ScopeChoice,
  type ScopeKind,
} from "./scopeChoice";

export interface CaptureScopeDialogProps {
  targets: CaptureTargets;
  /** The kind of recording, shown in the title. */
  modeLabel: string;
  onStart: (scope: CaptureScope) => void;
  onCancel: () => void;
}

// A failed frame call leaves the frame as it was; the dialog shows no error for it.
const ignoreFailure = () => undefined;
const hideFrame = () => backend.hideCapturePreviewBorder().then(ignoreFailure, ignoreFailure);

const KINDS: { kind: ScopeKind; label: string; icon: ComponentType }[] = [
  { kind: "full_screen", label: SCOPE_TEXT.fullScreen, icon: MonitorIcon },
  { kind: "window", label: SCOPE_TEXT.window, icon: AppWindowIcon },
  { kind: "region", label: SCOPE_TEXT.region, icon: SquareIcon },
];

export function CaptureScopeDialog({ targets, modeLabel, onStart, onCancel }: CaptureScopeDialogProps) {
  const [choice, setChoice] = useState<ScopeChoice>(() => initialChoice(targets));
  const [selecting, setSelecting] = useState(false);
  const change = (part: Partial<ScopeChoice>) => setChoice((current) => ({ ...current, ...part }));

  // The frame calls are not awaited: the back end serves them in the order sent. While selecting, the
  // frame stays hidden (drawRegion hid it before the selection began).
  useEffect(() => {
    if (selecting) return;
    const rect = previewRect(choice, targets);
    if (rect) backend.showCapturePreviewBorder(rect).catch(ignoreFailure);
    else if (rect === null) void hideFrame();
  }, [choice, selecting, targets]);
  useEffect(() => () => void hideFrame(), []);

  const drawRegion = async () => {
    setSelecting(true);
    void hideFrame();
    try {
      const drawn = await backend.selectRegionInteractive();
      if (drawn) change({ region: drawn });
    } catch {
      // A failed selection keeps the region drawn before.
    } finally {
      setSelecting(false);
    }
  };

  const scope = scopeOf(choice, targets);
  const finish = async (then: () => void) => {
    await hideFrame();
    then();
  };

  return (
    <ModalCard
      label={SCOPE_TEXT.dialog}
      heading={SCOPE_TEXT.titleBefore + modeLabel + SCOPE_TEXT.titleAfter}
      closeLabel={SCOPE_TEXT.close}
      onClose={() => void finish(onCancel)}
      widthClass="max-w-[36rem]"
    >
      <div className="space-y-4">
        <div className="grid grid-cols-3 gap-2">
          {KINDS.map(({ kind, label, icon: Icon }) => (
            <ChoiceButton
              key={kind}
              active={choice.kind === kind}
              onClick={() => change({ kind })}
              className="flex flex-col items-center gap-1 py-3 text-sm"
            >
              <Icon />
              {label}
            </ChoiceButton>
          ))}
        </div>
        {choice.kind === "full_screen" && (
          <Picker
            label={SCOPE_TEXT.displayLabel}
            note={SCOPE_TEXT.displayNote}
            value={choice.displayId}
            onChange={(displayId) => change({ displayId })}
            options={targets.displays.map((display) => ({ value: display.id, text: displayLabel(display) }))}
          />
        )}
        {choice.kind === "window" && (
          <Picker
            label={SCOPE_TEXT.windowLabel}
            note={SCOPE_TEXT.windowNote}
            value={choice.windowHandle}
            onChange={(windowHandle) => change({ windowHandle })}
            options={targets.windows.map((window) => ({ value: window.handle, text: windowLabel(window) }))}
          />
        )}
        {choice.kind === "region" && (
          <RegionChooser
            region={choice.region}
            selecting={selecting}
            onDraw={drawRegion}
            onMove={(region) => change({ region })}
          />
        )}
        <div className="flex justify-end gap-2">
          <LabelButton label={SCOPE_TEXT.cancel} onClick={() => void finish(onCancel)} className={OUTLINED_BUTTON} />
          <LabelButton
            label={SCOPE_TEXT.start}
            disabled={!scope}
            onClick={() => scope && void finish(() => onStart(scope))}
            className={BLUE_BUTTON}
          />
        </div>
      </div>
    </ModalCard>
  );
}

interface PickerProps {
  label: string;
  /** The red line under the drop-down. */
  note: string;
  value: string;
  onChange: (value: string) => void;
  options: { value: string; text: string }[];
}

function Picker({ label, note, value, onChange, options }: PickerProps) {
  const id = useId();
  return (
    <div className="space-y-1">
      <label htmlFor={id} className="block text-sm font-semibold text-slate-600 dark:text-slate-300">
        {label}
      </label>
      <select
        id={id}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className="w-full rounded-md border border-slate-300 bg-white px-2 py-1.5 text-sm dark:border-slate-600 dark:bg-slate-800"
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.text}
          </option>
        ))}
      </select>
      <p className="text-xs text-red-600 dark:text-red-400">{note}</p>
    </div>
  );
}

const NUDGES: { label: string; dx: number; dy: number }[] = [
  { label: SCOPE_TEXT.nudgeLeft, dx: -1, dy: 0 },
  { label: SCOPE_TEXT.nudgeRight, dx: 1, dy: 0 },
  { label: SCOPE_TEXT.nudgeUp, dx: 0, dy: -1 },
  { label: SCOPE_TEXT.nudgeDown, dx: 0, dy: 1 },
];

interface RegionChooserProps {
  region: Rect | null;
  selecting: boolean;
  onDraw: () => void;
  onMove: (region: Rect) => void;
}

// Regions are unbounded: a nudge may move one past any screen edge, to negative coordinates too.
function RegionChooser({ region, selecting, onDraw, onMove }: RegionChooserProps) {
  return (
    <div className="space-y-2">
      <LabelButton
        label={region ? SCOPE_TEXT.redrawRegion : SCOPE_TEXT.drawRegion}
        icon={DashedSquarePointerIcon}
        disabled={selecting}
        onClick={onDraw}
        className="bg-red-600 font-semibold text-white hover:bg-red-700"
      />
      <p className="text-xs text-slate-500 dark:text-slate-400">{SCOPE_TEXT.regionHelp}</p>
      {region ? (
        <div className="rounded-lg border border-slate-300 p-3 text-sm dark:border-slate-600">
          <p>{`${SCOPE_TEXT.regionSizeBefore}${region.w} × ${region.h}${SCOPE_TEXT.regionSizeAfter}`}</p>
          <details className="mt-2">
            <summary className="cursor-pointer text-xs">{SCOPE_TEXT.nudgeHeading}</summary>
            <div className="mt-2 flex items-center gap-1">
              {NUDGES.map(({ label, dx, dy }) => (
                <LabelButton
                  key={label}
                  label={label}
                  onClick={() => onMove({ ...region, x: region.x + dx, y: region.y + dy })}
                  className={OUTLINED_BUTTON}
                />
              ))}
              <span className="ml-auto font-mono text-xs">{`(${region.x}, ${region.y})`}</span>
            </div>
          </details>
        </div>
      ) : (
        <p className="rounded-lg bg-amber-50 p-2 text-sm text-amber-800 dark:bg-amber-950 dark:text-amber-200">
          {SCOPE_TEXT.noRegion}
        </p>
      )}
    </div>
  );
}
