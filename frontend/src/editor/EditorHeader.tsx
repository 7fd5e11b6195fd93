// The editor's header: back, the guide title, and the guide-wide actions.
import {
  ArrowLeftIcon,
  BranchIcon,
  CameraIcon,
  DocumentIcon,
  HistoryIcon,
  PaintbrushIcon,
  PrinterIcon,
  RedoIcon,
  ScrollIcon,
  ShieldCheckIcon,
  UndoIcon,
} from "../icons";
import { LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";

export interface EditorHeaderProps {
  title: string;
  canUndo: boolean;
  canRedo: boolean;
  onTitleChange: (title: string) => void;
  onBackToLibrary: () => void;
  onUndo: () => void;
  onRedo: () => void;
  onOpenCover: () => void;
  onUnifyFrames: () => void;
  onOpenRevisions: () => void;
  onScrollCapture: () => void;
  onSingleShot: () => void;
  onPrint: () => void;
  onShowFlowchart?: () => void;
  onReviewTextInputs?: () => void;
  onOpenPrivacyCheck: () => void;
}

const PLAIN = "text-slate-700 hover:bg-slate-200 dark:text-slate-200 dark:hover:bg-slate-800";

export function EditorHeader(props: EditorHeaderProps) {
  return (
    <header className="flex flex-wrap items-center gap-2 border-b border-slate-200 bg-white px-3 py-2 dark:border-slate-800 dark:bg-slate-900">
      <LabelButton label={EDITOR_TEXT.back} icon={ArrowLeftIcon} onClick={props.onBackToLibrary} className={PLAIN} />
      <input
        aria-label={EDITOR_TEXT.titleField}
        value={props.title}
        onChange={(event) => props.onTitleChange(event.target.value)}
        className="min-w-0 flex-1 rounded-md border border-transparent bg-transparent px-2 py-1 text-xl font-bold hover:border-slate-300 focus:border-blue-500 focus:outline-none"
      />
      <div className="flex flex-wrap items-center gap-1">
        <LabelButton
          label={EDITOR_TEXT.undo}
          icon={UndoIcon}
          onClick={props.onUndo}
          disabled={!props.canUndo}
          className={PLAIN}
        />
        <LabelButton
          label={EDITOR_TEXT.redo}
          icon={RedoIcon}
          onClick={props.onRedo}
          disabled={!props.canRedo}
          className={PLAIN}
        />
        <LabelButton label={EDITOR_TEXT.cover} icon={DocumentIcon} onClick={props.onOpenCover} className={PLAIN} />
        <LabelButton
          label={EDITOR_TEXT.unifyFrames}
          icon={PaintbrushIcon}
          onClick={props.onUnifyFrames}
          className={PLAIN}
        />
        <LabelButton
          label={EDITOR_TEXT.revisions}
          icon={HistoryIcon}
          onClick={props.onOpenRevisions}
          className={PLAIN}
        />
        <LabelButton
          label={EDITOR_TEXT.scrollCapture}
          icon={ScrollIcon}
          onClick={props.onScrollCapture}
          className={PLAIN}
        />
        <LabelButton label={EDITOR_TEXT.singleShot} icon={CameraIcon} onClick={props.onSingleShot} className={PLAIN} />
        <LabelButton label={EDITOR_TEXT.print} icon={PrinterIcon} onClick={props.onPrint} className={PLAIN} />
        {props.onShowFlowchart && (
          <LabelButton
            label={EDITOR_TEXT.flowchart}
            icon={BranchIcon}
            onClick={props.onShowFlowchart}
            className={PLAIN}
          />
        )}
        {props.onReviewTextInputs && (
          <LabelButton
            label={EDITOR_TEXT.reviewTextInputs}
            icon={DocumentIcon}
            onClick={props.onReviewTextInputs}
            className="text-amber-700 hover:bg-amber-50 dark:text-amber-400 dark:hover:bg-slate-800"
          />
        )}
        <LabelButton
          label={EDITOR_TEXT.privacyCheck}
          icon={ShieldCheckIcon}
          onClick={props.onOpenPrivacyCheck}
          className="bg-blue-600 font-bold text-white shadow hover:bg-blue-700"
        />
      </div>
    </header>
  );
}
