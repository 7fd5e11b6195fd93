// The home screen: the library's guides as cards, searched, filtered and sorted on the client, and the
// entry points of the application. It calls no command itself: every action is a callback to the root.
import { useMemo, useState } from "react";
import type { ComponentType } from "react";
import { BLUE_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { IconButton, LabelButton } from "../editor/Buttons";
import {
  AlertCircleIcon,
  BookOpenIcon,
  CameraIcon,
  FilmIcon,
  FolderArrowIcon,
  GearIcon,
  PackageOpenIcon,
  VideoCameraIcon,
} from "../icons";
import type { GuideListItem, GuideMode } from "../types";
import { DeleteConfirmDialog } from "./DeleteConfirmDialog";
import { FilterBar } from "./FilterBar";
import { GuideCard } from "./GuideCard";
import { INITIAL_VIEW, knownTags, visibleGuides, type LibraryView } from "./guideFilters";
import { ImportDialog } from "./ImportDialog";
import { ROSE_BUTTON } from "./libraryStyles";
import { LIBRARY_TEXT } from "./libraryTexts";
import { useImportForm, type ImportAction } from "./useImportForm";

export interface GuideLibraryScreenProps {
  /** The library list, in the order the back end gave it. */
  guides: GuideListItem[];
  isPortable: boolean;
  onStartRecording: (mode: GuideMode) => void;
  onSingleShot: () => void;
  onOpenGuide: (guideId: string) => void;
  /** Deletes the guide and reloads the list; a failure is not shown. */
  onDeleteGuide: (guideId: string) => Promise<unknown>;
  onImport: ImportAction;
  onOpenHandbook?: () => void;
  onOpenVideoImport?: () => void;
  onOpenSettings: () => void;
}

interface HeaderAction {
  label: string;
  icon: ComponentType;
  look: string;
  onClick?: () => void;
}

function LibraryHeader({
  isPortable,
  actions,
  onOpenSettings,
}: {
  isPortable: boolean;
  actions: HeaderAction[];
  onOpenSettings: () => void;
}) {
  return (
    <header className="flex flex-wrap items-start justify-between gap-4">
      <div>
        <div className="flex flex-wrap items-center gap-2">
          <h1 className="text-2xl font-bold">{LIBRARY_TEXT.appName}</h1>
          {isPortable && (
            <span className="inline-flex items-center gap-1 rounded-full bg-amber-100 px-2 py-0.5 text-xs font-semibold text-amber-800 dark:bg-amber-950 dark:text-amber-200">
              <PackageOpenIcon />
              {LIBRARY_TEXT.portableBadge}
            </span>
          )}
        </div>
        <p className="mt-1 text-sm text-slate-500">{LIBRARY_TEXT.tagline}</p>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        {actions
          .filter((action) => action.onClick)
          .map((action) => (
            <LabelButton
              key={action.label}
              label={action.label}
              icon={action.icon}
              onClick={action.onClick!}
              className={action.look}
            />
          ))}
        <IconButton
          label={LIBRARY_TEXT.openSettings}
          icon={GearIcon}
          onClick={onOpenSettings}
          className={`p-1.5 ${OUTLINED_BUTTON}`}
        />
      </div>
    </header>
  );
}

export function GuideLibraryScreen(props: GuideLibraryScreenProps) {
  const { guides } = props;
  const [view, setView] = useState<LibraryView>(INITIAL_VIEW);
  const [deleteCandidate, setDeleteCandidate] = useState<{ guideId: string; title: string } | null>(null);
  const importForm = useImportForm(props.onImport);
  const tags = useMemo(() => knownTags(guides), [guides]);
  const cards = useMemo(() => visibleGuides(guides, view), [guides, view]);

  const actions: HeaderAction[] = [
    {
      label: LIBRARY_TEXT.recordHowTo,
      icon: VideoCameraIcon,
      look: BLUE_BUTTON,
      onClick: () => props.onStartRecording("how_to"),
    },
    {
      label: LIBRARY_TEXT.reportProblem,
      icon: AlertCircleIcon,
      look: ROSE_BUTTON,
      onClick: () => props.onStartRecording("problem_report"),
    },
    { label: LIBRARY_TEXT.singleShot, icon: CameraIcon, look: OUTLINED_BUTTON, onClick: props.onSingleShot },
    { label: LIBRARY_TEXT.importFiles, icon: FolderArrowIcon, look: OUTLINED_BUTTON, onClick: importForm.open },
    { label: LIBRARY_TEXT.fromVideo, icon: FilmIcon, look: OUTLINED_BUTTON, onClick: props.onOpenVideoImport },
    { label: LIBRARY_TEXT.handbooks, icon: BookOpenIcon, look: OUTLINED_BUTTON, onClick: props.onOpenHandbook },
  ];

  // The dialog closes at once; the root reloads the list only after a deletion that worked.
  const confirmDelete = (guideId: string) => {
    setDeleteCandidate(null);
    props.onDeleteGuide(guideId).catch(() => undefined);
  };

  const { form } = importForm;
  return (
    <main className="mx-auto max-w-[72rem] space-y-5 p-6">
      <LibraryHeader isPortable={props.isPortable} actions={actions} onOpenSettings={props.onOpenSettings} />
      <FilterBar view={view} tags={tags} onChange={(patch) => setView((current) => ({ ...current, ...patch }))} />
      {cards.length === 0 ? (
        <p className="rounded-xl border-2 border-dashed border-slate-300 p-10 text-center text-sm text-slate-500 dark:border-slate-600">
          {LIBRARY_TEXT.noGuides}
        </p>
      ) : (
        <ul className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3">
          {cards.map((guide) => (
            <GuideCard
              key={guide.guideId}
              guide={guide}
              onOpen={() => props.onOpenGuide(guide.guideId)}
              onDelete={() => setDeleteCandidate({ guideId: guide.guideId, title: guide.title })}
            />
          ))}
        </ul>
      )}
      {deleteCandidate && (
        <DeleteConfirmDialog
          title={deleteCandidate.title}
          onCancel={() => setDeleteCandidate(null)}
          onConfirm={() => confirmDelete(deleteCandidate.guideId)}
        />
      )}
      {form.kind !== null && (
        <ImportDialog
          kind={form.kind}
          path={form.path}
          secondField={form.secondField}
          error={form.error}
          onSelectKind={importForm.selectKind}
          onPathChange={importForm.setPath}
          onSecondFieldChange={importForm.setSecondField}
          onSubmit={() => void importForm.submit()}
          onClose={importForm.close}
        />
      )}
    </main>
  );
}
