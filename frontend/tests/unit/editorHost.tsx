// The guide editor under a stand-in for the application root: every update is pushed onto the history
// and handed to `save`; undo and redo move in the history; a restored revision from `restore` is pushed.
import { useState } from "react";
import { GuideEditorScreen, type GuideEditorScreenProps } from "../../src/editor/GuideEditorScreen";
import { createHistory, pushHistory, redoHistory, undoHistory } from "../../src/history";
import type { GuideDocument } from "../../src/types";

export interface EditorHostProps extends Partial<GuideEditorScreenProps> {
  initial: GuideDocument;
  save?: (document: GuideDocument) => void;
  restore?: (revisionId: string) => Promise<GuideDocument>;
}

const noop = () => {};

export function EditorHost({
  initial,
  save = noop,
  restore = () => Promise.reject("no revision"),
  ...overrides
}: EditorHostProps) {
  const [history, setHistory] = useState(() => createHistory(initial));
  const push = (d: GuideDocument) => setHistory((h) => pushHistory(h, d));
  return (
    <GuideEditorScreen
      history={history}
      onUpdateDocument={(d) => {
        save(d);
        push(d);
      }}
      onUndo={() => setHistory(undoHistory)}
      onRedo={() => setHistory(redoHistory)}
      onBackToLibrary={noop}
      onRetakeStep={async () => {}}
      onSingleShot={noop}
      onScrollCapture={noop}
      onAddSteps={noop}
      onRestoreRevision={async (id) => push(await restore(id))}
      onShowFlowchart={noop}
      onReviewTextInputs={noop}
      onOpenPrivacyCheck={noop}
      {...overrides}
    />
  );
}
