// Edits the open guide: the item list at the left, the editing pane of the shown item, the header's
// guide-wide actions and the cover and revision dialogs. It never stores anything itself: each change is
// a new document handed to onUpdateDocument.
import { useMemo, useRef, useState } from "react";
import type { BadgeNumberingMode } from "../annotationGeometry";
import { backend } from "../backend";
import { canRedo, canUndo, numberSteps, type UndoHistory } from "../history";
import type { GuideDocument, RevisionSummary } from "../types";
import { CoverInfoDialog } from "./CoverInfoDialog";
import { EditorHeader } from "./EditorHeader";
import { EditPane } from "./EditPane";
import * as edits from "./guideEdits";
import type { ItemActions } from "./ItemCard";
import { ItemPane } from "./ItemPane";
import { RevisionHistoryDialog } from "./RevisionHistoryDialog";
import { useHistoryKeys } from "./useHistoryKeys";
import { useLaggingValue } from "./useLaggingValue";

/** How long the typing pauses before the item list shows what was typed. */
const LIST_PAUSE_MS = 300;

export interface GuideEditorScreenProps {
  history: UndoHistory;
  onUpdateDocument: (document: GuideDocument) => void;
  onUndo: () => void;
  onRedo: () => void;
  onBackToLibrary: () => void;
  onRetakeStep: (stepId: string, captureId: string) => Promise<void>;
  onSingleShot: () => void;
  onScrollCapture: () => void;
  onAddSteps?: () => void;
  onRestoreRevision: (revisionId: string) => Promise<void>;
  onShowFlowchart?: () => void;
  onReviewTextInputs?: () => void;
  onOpenPrivacyCheck: () => void;
}

export function GuideEditorScreen(props: GuideEditorScreenProps) {
  const { history, onUpdateDocument } = props;
  const document = history.present;
  const { items, sourceLanguage: language } = document;

  const [selectedId, setSelectedId] = useState<string | undefined>(() => items[0]?.id);
  const [captureIndex, setCaptureIndex] = useState(0);
  const [badgeMode, setBadgeMode] = useState<BadgeNumberingMode>("per_step");
  const [coverOpen, setCoverOpen] = useState(false);
  const [tagInput, setTagInput] = useState("");
  const [qrPreview, setQrPreview] = useState<string>();
  const [revisions, setRevisions] = useState<RevisionSummary[]>();
  const labels = useMemo(() => numberSteps(items), [items]);

  useHistoryKeys(props.onUndo, props.onRedo);

  // The shown item falls back to the first one when the selection has gone (after an undo, say).
  const shown = items.find((item) => item.id === selectedId) ?? items[0];

  // The callbacks handed to the item cards and the pictures stay the same from one document to the
  // next, so that those are drawn again only when what they show changes; each reads the document the
  // screen shows at the moment it is called.
  const latest = useRef({ document, selectedId, badgeMode, onUpdateDocument, onRetakeStep: props.onRetakeStep });
  /** The document of the last change typed into a text field. */
  const typed = useRef<GuideDocument | null>(null);
  latest.current = { document, selectedId, badgeMode, onUpdateDocument, onRetakeStep: props.onRetakeStep };
  const stable = useMemo(() => {
    const update = (next: GuideDocument) => {
      if (next !== latest.current.document) latest.current.onUpdateDocument(next);
    };
    const edit = (change: (d: GuideDocument) => GuideDocument) => update(change(latest.current.document));
    const type = (change: (d: GuideDocument) => GuideDocument) => {
      const next = change(latest.current.document);
      typed.current = next;
      update(next);
    };
    const editAndSelect = (change: (d: GuideDocument) => edits.EditResult) => {
      const result = change(latest.current.document);
      update(result.document);
      setSelectedId(result.select);
    };
    const items: ItemActions = {
      onSelect: (id) => {
        setSelectedId(id);
        setCaptureIndex(0);
      },
      onMove: (index, delta) => edit((d) => edits.moveItem(d, index, delta)),
      onDuplicate: (index) => editAndSelect((d) => edits.duplicateItem(d, index)),
      onDelete: (index) => editAndSelect((d) => edits.deleteItem(d, index)),
      onAddSubStep: (stepId) => edit((d) => edits.addSubStep(d, stepId)),
      onMergeNext: (index) => edit((d) => edits.mergeWithNext(d, index)),
      onSplit: (index) => edit((d) => edits.splitStep(d, index)),
    };
    const newItem = (kind: edits.NewItemKind) =>
      editAndSelect((d) => edits.insertNewItem(d, kind, latest.current.selectedId));
    const renumber = () => edit((d) => edits.renumberGuideBadges(d, latest.current.badgeMode));
    const retake = (stepId: string, captureId: string) => {
      latest.current.onRetakeStep(stepId, captureId).catch(() => undefined);
    };
    return { update, edit, type, items, newItem, renumber, retake };
  }, []);
  // While the user types, the card of the item typed into follows when the typing pauses: redrawing
  // a card of the list costs a web view several times what the field itself costs, so that keys would
  // otherwise wait. Any other change shows in the list at once.
  const listedItems = useLaggingValue(items, document === typed.current, LIST_PAUSE_MS);
  const badges = useMemo(
    () => ({ mode: badgeMode, onChangeMode: setBadgeMode, onRenumber: stable.renumber }),
    [badgeMode, stable],
  );
  const { update, edit } = stable;
  const openRevisions = () => {
    backend.listGuideRevisions(document.guideId).then(setRevisions, () => undefined);
  };

  return (
    <div className="flex h-screen flex-col">
      <EditorHeader
        title={edits.guideTitle(document)}
        canUndo={canUndo(history)}
        canRedo={canRedo(history)}
        onTitleChange={(text) => edit((d) => edits.setGuideTitle(d, text))}
        onBackToLibrary={props.onBackToLibrary}
        onUndo={props.onUndo}
        onRedo={props.onRedo}
        onOpenCover={() => setCoverOpen(true)}
        onUnifyFrames={() => edit(edits.unifyFrameColors)}
        onOpenRevisions={openRevisions}
        onScrollCapture={props.onScrollCapture}
        onSingleShot={props.onSingleShot}
        onPrint={() => window.print()}
        onShowFlowchart={props.onShowFlowchart}
        onReviewTextInputs={props.onReviewTextInputs}
        onOpenPrivacyCheck={props.onOpenPrivacyCheck}
      />
      <div className="grid min-h-0 flex-1 grid-rows-[max(160px,36vh)_minmax(0,1fr)] lg:grid-cols-[1fr_2fr] lg:grid-rows-1">
        <ItemPane
          items={listedItems}
          language={language}
          labels={labels}
          shownId={shown?.id}
          actions={stable.items}
          onAddSteps={props.onAddSteps}
          onNewItem={stable.newItem}
        />
        <EditPane
          item={shown}
          items={items}
          language={language}
          labels={labels}
          captureIndex={captureIndex}
          badges={badges}
          onEdit={edit}
          onType={stable.type}
          onSelectCapture={setCaptureIndex}
          onRetake={stable.retake}
        />
      </div>
      {coverOpen && (
        <CoverInfoDialog
          document={document}
          tagInput={tagInput}
          qrPreview={qrPreview}
          onTagInputChange={setTagInput}
          onQrPreview={setQrPreview}
          onUpdateDocument={update}
          onClose={() => setCoverOpen(false)}
        />
      )}
      {revisions && (
        <RevisionHistoryDialog
          revisions={revisions}
          onRestore={props.onRestoreRevision}
          onClose={() => setRevisions(undefined)}
        />
      )}
    </div>
  );
}
