// The scene candidates of a detection as cards; a click anywhere on a card ticks or unticks it.
import type { VideoSceneCandidate } from "../types";
import { VIDEO_IMPORT_TEXT as T } from "./videoImportTexts";

interface SceneCandidateGridProps {
  candidates: VideoSceneCandidate[];
  selection: ReadonlySet<number>;
  onToggle: (index: number) => void;
}

export function SceneCandidateGrid({ candidates, selection, onToggle }: SceneCandidateGridProps) {
  return (
    <div className="grid max-h-72 grid-cols-2 gap-2 overflow-y-auto sm:grid-cols-3">
      {candidates.map((candidate) => {
        const selected = selection.has(candidate.index);
        return (
          <label
            key={candidate.index}
            className={`block cursor-pointer rounded-lg border-2 p-1.5 ${selected ? "border-indigo-500 bg-indigo-50 dark:bg-indigo-950" : "border-slate-200 dark:border-slate-700"}`}
          >
            <span className="mb-1 flex items-center justify-between text-xs">
              {candidate.timestampSeconds.toFixed(1) + T.seconds}
              <input
                type="checkbox"
                checked={selected}
                onChange={() => onToggle(candidate.index)}
                className="h-4 w-4 accent-indigo-600"
              />
            </span>
            <img
              src={candidate.thumbnailDataUrl}
              alt={T.altPrefix + candidate.index}
              className="h-24 w-full rounded object-cover"
            />
          </label>
        );
      })}
    </div>
  );
}
