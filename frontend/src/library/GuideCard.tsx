// One guide of the library: its folder, step count, title and tags, with the buttons to open and delete it.
import { OUTLINED_BUTTON } from "../controls/buttonStyles";
import { IconButton, LabelButton } from "../editor/Buttons";
import { TrashIcon } from "../icons";
import type { GuideListItem } from "../types";
import { folderPillClass } from "./libraryStyles";
import { LIBRARY_TEXT } from "./libraryTexts";

interface GuideCardProps {
  guide: GuideListItem;
  onOpen: () => void;
  onDelete: () => void;
}

export function GuideCard({ guide, onOpen, onDelete }: GuideCardProps) {
  return (
    <li className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4 shadow-sm dark:border-slate-700 dark:bg-slate-900">
      <div className="flex items-center justify-between gap-2 text-xs">
        <span className={`rounded-full px-2 py-0.5 font-semibold ${folderPillClass(guide.mode === "problem_report")}`}>
          {guide.folder}
        </span>
        <span className="text-slate-500">{guide.stepCount + LIBRARY_TEXT.steps}</span>
      </div>
      <h2 className="text-base font-bold break-words">{guide.title}</h2>
      {guide.tags.length > 0 && (
        <ul className="flex flex-wrap gap-1">
          {guide.tags.map((tag, index) => (
            <li
              key={index}
              className="rounded bg-slate-100 px-1.5 py-0.5 text-xs text-slate-600 dark:bg-slate-800 dark:text-slate-300"
            >
              {"#" + tag}
            </li>
          ))}
        </ul>
      )}
      <div className="mt-auto flex items-center justify-between gap-2">
        <LabelButton label={LIBRARY_TEXT.openGuide} onClick={onOpen} className={OUTLINED_BUTTON} />
        <IconButton
          label={guide.title + LIBRARY_TEXT.deleteSuffix}
          icon={TrashIcon}
          onClick={onDelete}
          className="text-rose-600"
        />
      </div>
    </li>
  );
}
