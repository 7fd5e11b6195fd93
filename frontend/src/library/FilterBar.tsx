// The search box and the folder, tag and sort selectors above the cards.
import type { ComponentType } from "react";
import { FolderOpenIcon, MagnifierIcon, TagIcon } from "../icons";
import type { LibraryView, SortKey } from "./guideFilters";
import { GENERAL_FOLDER, LIBRARY_TEXT, PROBLEM_FOLDER } from "./libraryTexts";

interface FilterBarProps {
  view: LibraryView;
  tags: readonly string[];
  onChange: (patch: Partial<LibraryView>) => void;
}

interface Option {
  value: string;
  label: string;
}

const FOLDER_OPTIONS: Option[] = [
  { value: "all", label: LIBRARY_TEXT.allFolders },
  { value: GENERAL_FOLDER, label: GENERAL_FOLDER },
  { value: PROBLEM_FOLDER, label: PROBLEM_FOLDER },
];

const SORT_OPTIONS: Option[] = [
  { value: "updatedAt", label: LIBRARY_TEXT.sortUpdated },
  { value: "createdAt", label: LIBRARY_TEXT.sortCreated },
  { value: "title", label: LIBRARY_TEXT.sortTitle },
];

const CONTROL = "rounded-md border border-slate-300 bg-white py-1.5 text-sm dark:border-slate-600 dark:bg-slate-900";

function Selector(props: {
  label: string;
  icon?: ComponentType;
  value: string;
  options: Option[];
  onChange: (value: string) => void;
}) {
  const { icon: Icon } = props;
  return (
    <div className="flex items-center gap-1.5 text-slate-500">
      {Icon && <Icon />}
      <select
        aria-label={props.label}
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
        className={`${CONTROL} px-2 text-slate-900 dark:text-slate-100`}
      >
        {props.options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}

export function FilterBar({ view, tags, onChange }: FilterBarProps) {
  const tagOptions = [
    { value: "all", label: LIBRARY_TEXT.allTags },
    ...tags.map((tag) => ({ value: tag, label: tag })),
  ];
  return (
    <div className="flex flex-wrap items-center gap-3">
      <div className="relative min-w-[14rem] flex-1">
        <span className="pointer-events-none absolute top-1/2 left-2.5 -translate-y-1/2 text-slate-400">
          <MagnifierIcon />
        </span>
        <input
          type="search"
          aria-label={LIBRARY_TEXT.searchLabel}
          placeholder={LIBRARY_TEXT.searchPlaceholder}
          value={view.searchText}
          onChange={(event) => onChange({ searchText: event.target.value })}
          className={`${CONTROL} w-full pr-2 pl-8`}
        />
      </div>
      <Selector
        label={LIBRARY_TEXT.folderFilter}
        icon={FolderOpenIcon}
        value={view.folder}
        options={FOLDER_OPTIONS}
        onChange={(folder) => onChange({ folder })}
      />
      <Selector
        label={LIBRARY_TEXT.tagFilter}
        icon={TagIcon}
        value={view.tag}
        options={tagOptions}
        onChange={(tag) => onChange({ tag })}
      />
      <Selector
        label={LIBRARY_TEXT.sortLabel}
        value={view.sortKey}
        options={SORT_OPTIONS}
        onChange={(sortKey) => onChange({ sortKey: sortKey as SortKey })}
      />
    </div>
  );
}
