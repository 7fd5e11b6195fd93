// The GIF frame time: presets, a slider up to 15 seconds and a number field up to 30 seconds, all
// showing the one value.
import { GIF_SLIDER_MAX, readGifSeconds } from "./exportChoices";
import { EXPORT_TEXT, gifDelayPresets } from "./exportTexts";

interface GifTimingBlockProps {
  seconds: number;
  onChange: (seconds: number) => void;
}

export function GifTimingBlock({ seconds, onChange }: GifTimingBlockProps) {
  return (
    <div className="space-y-2 border-t border-slate-200 pt-3 dark:border-slate-700">
      <p className="flex justify-between text-sm font-semibold">
        <span>{EXPORT_TEXT.gifHeading}</span>
        <span>{seconds.toFixed(1) + EXPORT_TEXT.seconds}</span>
      </p>
      <div className="flex flex-wrap gap-1">
        {gifDelayPresets.map((preset) => {
          const current = Math.abs(seconds - preset.seconds) < 0.05;
          return (
            <button
              key={preset.label}
              type="button"
              aria-pressed={current}
              onClick={() => onChange(preset.seconds)}
              className={`rounded-full border px-2.5 py-1 text-xs ${current ? "border-blue-600 bg-blue-600 text-white" : "border-slate-300 hover:bg-slate-100 dark:border-slate-600"}`}
            >
              {preset.label}
            </button>
          );
        })}
      </div>
      <div className="flex items-center gap-2">
        <input
          type="range"
          aria-label={EXPORT_TEXT.gifSlider}
          min={0.2}
          max={GIF_SLIDER_MAX}
          step={0.1}
          value={Math.min(seconds, GIF_SLIDER_MAX)}
          onChange={(event) => onChange(Number(event.target.value))}
          className="flex-1 accent-blue-600"
        />
        <input
          type="number"
          aria-label={EXPORT_TEXT.gifInput}
          min={0.2}
          max={30}
          step={0.1}
          value={seconds}
          onChange={(event) => {
            const value = readGifSeconds(event.target.value);
            if (value !== null) onChange(value);
          }}
          className="w-20 rounded-md border border-slate-300 px-2 py-1 text-sm dark:border-slate-600 dark:bg-slate-900"
        />
        <span className="text-sm">{EXPORT_TEXT.gifInputUnit}</span>
      </div>
    </div>
  );
}
