// The one place for handbooks: lists, creates, edits, saves, exports and deletes them, calling the
// back end itself. Exporting saves first and asks for a handbook token; the back end refuses while a
// guide of the handbook still has an unreviewed personal-data finding, or when the policy blocks the format,
// so formats the policy blocks are listed but cannot be chosen.
import { useEffect, useState } from "react";
import { backend } from "../backend";
import { failureMessage } from "../backend/api";
import { ModalCard } from "../editor/ModalCard";
import { BookOpenIcon } from "../icons";
import type { GuideListItem, HandbookDocument, HandbookListItem } from "../types";
import { HandbookDeleteConfirm } from "./HandbookDeleteConfirm";
import { HandbookEditor, type ExportChoice } from "./HandbookEditor";
import { HandbookList } from "./HandbookList";
import { firstAllowedFormat, handbookOutputPath, newHandbook } from "./handbookModel";
import { HANDBOOK_TEXT as T } from "./handbookTexts";

interface HandbookManagerDialogProps {
  guides: GuideListItem[];
  /** The policy's blocked export formats: listed, but not to be chosen. */
  blockedFormats: readonly string[];
  onClose: () => void;
}

/** Listing, loading, saving and deleting show nothing when they fail: the dialog keeps what it had. */
const ignoreFailure = () => undefined;

export function HandbookManagerDialog({ guides, blockedFormats, onClose }: HandbookManagerDialogProps) {
  const [handbooks, setHandbooks] = useState<HandbookListItem[]>([]);
  const [open, setOpen] = useState<HandbookDocument | null>(null);
  const [choice, setChoice] = useState<ExportChoice>(() => ({
    format: firstAllowedFormat(blockedFormats),
    includeCheckboxes: true,
  }));
  const [message, setMessage] = useState<string | null>(null);
  const [lastOutputPath, setLastOutputPath] = useState<string | null>(null);
  const [deleteCandidate, setDeleteCandidate] = useState<HandbookListItem | null>(null);

  const refresh = () => backend.listHandbooks().then(setHandbooks);
  useEffect(() => {
    refresh().catch(ignoreFailure);
  }, []);

  const show = (handbook: HandbookDocument) => {
    setOpen(handbook);
    setMessage(null);
  };
  const openStored = (handbookId: string) => backend.getHandbook(handbookId).then(show).catch(ignoreFailure);

  const save = (handbook: HandbookDocument) =>
    backend
      .saveHandbook(handbook)
      .then(refresh)
      .then(() => setMessage(T.saved))
      .catch(ignoreFailure);

  const exportHandbook = async (handbook: HandbookDocument) => {
    setLastOutputPath(null);
    try {
      await backend.saveHandbook(handbook);
      const { token } = await backend.issueHandbookPrivacyToken(handbook.handbookId, true);
      const result = await backend.exportHandbook({
        handbookId: handbook.handbookId,
        format: choice.format,
        outputPath: handbookOutputPath(handbook.handbookId, choice.format),
        includeCheckboxes: choice.includeCheckboxes,
        privacyCheckToken: token,
      });
      setLastOutputPath(result.outputPath);
      setMessage(T.exported + result.outputPath);
    } catch (failure) {
      setMessage(failureMessage(failure));
    }
  };

  const openFolder = (path: string) =>
    backend.openExportFolder(path).catch((failure: unknown) => setMessage(failureMessage(failure)));

  const confirmDelete = (row: HandbookListItem) => {
    setDeleteCandidate(null);
    backend
      .deleteHandbook(row.handbookId)
      .then(() => {
        setOpen((current) => (current?.handbookId === row.handbookId ? null : current));
        return refresh();
      })
      .catch(ignoreFailure);
  };

  return (
    <ModalCard
      label={T.dialog}
      heading={T.heading}
      closeLabel={T.close}
      onClose={onClose}
      widthClass="max-w-3xl"
      icon={
        <span className="text-blue-600">
          <BookOpenIcon />
        </span>
      }
    >
      <div className="grid gap-4 md:grid-cols-3">
        <HandbookList
          handbooks={handbooks}
          onCreate={() => show(newHandbook(new Date()))}
          onOpen={openStored}
          onDelete={setDeleteCandidate}
        />
        <div className="md:col-span-2">
          {open === null ? (
            <p className="py-8 text-center text-sm text-slate-500">{T.hint}</p>
          ) : (
            <HandbookEditor
              handbook={open}
              guides={guides}
              blockedFormats={blockedFormats}
              choice={choice}
              message={message}
              lastOutputPath={lastOutputPath}
              onChange={setOpen}
              onChoice={setChoice}
              onSave={() => void save(open)}
              onExport={() => void exportHandbook(open)}
              onOpenFolder={() => lastOutputPath !== null && void openFolder(lastOutputPath)}
            />
          )}
        </div>
      </div>
      {deleteCandidate !== null && (
        <HandbookDeleteConfirm
          title={deleteCandidate.title}
          onCancel={() => setDeleteCandidate(null)}
          onConfirm={() => confirmDelete(deleteCandidate)}
        />
      )}
    </ModalCard>
  );
}
