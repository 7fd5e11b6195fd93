// Turns a screen recording into a guide: the back end finds the scene changes, the user chooses frames,
// and the back end builds one step per chosen frame. The chosen rows go back whole, pictures included,
// since the guide is built from them and not from the video file.
import { useState } from "react";
import { backend } from "../backend";
import { failureMessage } from "../backend/api";
import { GREEN_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { LabelledField, TEXT_INPUT_CLASS } from "../editor/fields";
import { ModalCard } from "../editor/ModalCard";
import { FilmIcon } from "../icons";
import type { VideoSceneCandidate } from "../types";
import { SceneCandidateGrid } from "./SceneCandidateGrid";
import { VIDEO_IMPORT_TEXT as T } from "./videoImportTexts";

interface VideoImportDialogProps {
  language: string;
  onImported: (guideId: string) => Promise<void>;
  onClose: () => void;
}

const INDIGO_BUTTON = "bg-indigo-600 font-semibold text-white hover:bg-indigo-700";

export function VideoImportDialog({ language, onImported, onClose }: VideoImportDialogProps) {
  const [path, setPath] = useState("");
  const [title, setTitle] = useState<string>(T.initialTitle);
  const [candidates, setCandidates] = useState<VideoSceneCandidate[]>([]);
  const [selection, setSelection] = useState<ReadonlySet<number>>(new Set());
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  /** Runs one back-end step with the dialog busy; a failure becomes the error. */
  const whileBusy = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const detect = () => {
    const filePath = path.trim();
    if (filePath === "") return;
    setError(null);
    void whileBusy(async () => {
      const result = await backend.extractVideoSceneCandidates(filePath);
      setCandidates(result.candidates);
      setSelection(new Set(result.candidates.map((c) => c.index)));
    });
  };

  const toggle = (index: number) =>
    setSelection((current) => {
      const next = new Set(current);
      if (!next.delete(index)) next.add(index);
      return next;
    });

  // In the order of the video, whatever the order of ticking.
  const chosen = candidates.filter((c) => selection.has(c.index));

  const create = () => {
    if (chosen.length === 0) return;
    void whileBusy(async () => {
      const guide = await backend.importVideoFramesAsGuide({
        title: title.trim() || T.fallbackTitle,
        language,
        candidates: chosen,
      });
      await onImported(guide.guideId);
      onClose();
    });
  };

  return (
    <ModalCard
      label={T.dialog}
      heading={T.heading}
      closeLabel={T.close}
      onClose={onClose}
      widthClass="max-w-3xl"
      icon={
        <span className="text-indigo-600">
          <FilmIcon />
        </span>
      }
    >
      <div className="space-y-3">
        <div className="flex gap-2">
          <input
            type="text"
            value={path}
            placeholder={T.pathPlaceholder}
            onChange={(event) => setPath(event.target.value)}
            className={TEXT_INPUT_CLASS}
          />
          <LabelButton
            label={busy ? T.busy : T.detect}
            onClick={detect}
            disabled={busy}
            className={`shrink-0 ${INDIGO_BUTTON}`}
          />
        </div>
        <LabelledField label={T.title} value={title} onChange={setTitle} />
        {error !== null && (
          <p
            role="alert"
            className="rounded-lg bg-red-50 p-2 text-sm break-all text-red-700 dark:bg-red-950 dark:text-red-200"
          >
            {error}
          </p>
        )}
        {candidates.length > 0 && (
          <>
            <p className="text-sm">{T.foundBefore + candidates.length + T.foundAfter}</p>
            <SceneCandidateGrid candidates={candidates} selection={selection} onToggle={toggle} />
            <div className="flex justify-end">
              <LabelButton
                label={T.importBefore + chosen.length + T.importAfter}
                onClick={create}
                disabled={busy || chosen.length === 0}
                className={GREEN_BUTTON}
              />
            </div>
          </>
        )}
      </div>
    </ModalCard>
  );
}
