// The manager's list column: the button for a new handbook and one row per stored handbook.
import { BLUE_BUTTON } from "../controls/buttonStyles";
import { IconButton, LabelButton } from "../editor/Buttons";
import { PlusIcon, TrashIcon } from "../icons";
import type { HandbookListItem } from "../types";
import { displayTitle } from "./handbookModel";
import { HANDBOOK_TEXT as T } from "./handbookTexts";

interface HandbookListProps {
  handbooks: HandbookListItem[];
  onCreate: () => void;
  onOpen: (handbookId: string) => void;
  onDelete: (row: HandbookListItem) => void;
}

export function HandbookList({ handbooks, onCreate, onOpen, onDelete }: HandbookListProps) {
  return (
    <div className="space-y-2">
      <LabelButton
        label={T.create}
        icon={PlusIcon}
        onClick={onCreate}
        className={`w-full justify-center ${BLUE_BUTTON}`}
      />
      <ul className="space-y-1">
        {handbooks.map((row) => (
          <li
            key={row.handbookId}
            className="flex items-center gap-1 rounded-md border border-slate-200 dark:border-slate-700"
          >
            <button
              type="button"
              onClick={() => onOpen(row.handbookId)}
              className="min-w-0 flex-1 p-2 text-left hover:bg-slate-100 dark:hover:bg-slate-800"
            >
              <span className="block truncate text-sm font-medium">{row.title}</span>
              <span className="block text-xs text-slate-500">{row.guideCount + T.guideCountSuffix}</span>
            </button>
            <IconButton
              label={displayTitle(row.title) + T.deleteSuffix}
              icon={TrashIcon}
              onClick={() => onDelete(row)}
              className="text-red-600"
            />
          </li>
        ))}
      </ul>
    </div>
  );
}
