// The manager's editing pane for the open handbook: its texts, its chapters, the export bar and the message.
import { CheckBox } from "../controls/CheckBox";
import { BLOCKED_REASON, GREEN_BUTTON, OUTLINED_BUTTON } from "../controls/buttonStyles";
import { LabelButton } from "../editor/Buttons";
import { LabelledField, TEXT_INPUT_CLASS } from "../editor/fields";
import { EXPORT_TEXT } from "../export/exportTexts";
import { DownloadIcon, FolderOpenIcon, LockIcon } from "../icons";
import type { GuideListItem, HandbookDocument } from "../types";
import { toggleGuide } from "./handbookModel";
import { HANDBOOK_TEXT as T, handbookFormats } from "./handbookTexts";

export interface ExportChoice {
  format: string;
  includeCheckboxes: boolean;
}

interface HandbookEditorProps {
  handbook: HandbookDocument;
  guides: GuideListItem[];
  blockedFormats: readonly string[];
  choice: ExportChoice;
  message: string | null;
  lastOutputPath: string | null;
  onChange: (handbook: HandbookDocument) => void;
  onChoice: (choice: ExportChoice) => void;
  onSave: () => void;
  onExport: () => void;
  onOpenFolder: () => void;
}

export function HandbookEditor(props: HandbookEditorProps) {
  const { handbook, guides, blockedFormats, choice, message, lastOutputPath, onChange, onChoice } = props;
  const blockedLabels = handbookFormats.filter((f) => blockedFormats.includes(f.value)).map((f) => f.label);
  return (
    <div className="space-y-3">
      <LabelledField label={T.title} value={handbook.title} onChange={(title) => onChange({ ...handbook, title })} />
      <LabelledField
        label={T.description}
        value={handbook.description}
        onChange={(description) => onChange({ ...handbook, description })}
      />
      <div className="space-y-1">
        <p className="text-sm font-semibold text-slate-600 dark:text-slate-300">{T.guidesCaption}</p>
        <div className="max-h-44 space-y-1 overflow-y-auto rounded-md border border-slate-200 p-2 dark:border-slate-700">
          {guides.map((guide) => (
            <CheckBox
              key={guide.guideId}
              label={guide.title + T.stepCountBefore + guide.stepCount + T.stepCountAfter}
              checked={handbook.guideIds.includes(guide.guideId)}
              onChange={(ticked) =>
                onChange({ ...handbook, guideIds: toggleGuide(handbook.guideIds, guide.guideId, ticked) })
              }
            />
          ))}
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-3 rounded-lg bg-slate-100 p-2 dark:bg-slate-800">
        <select
          aria-label={T.format}
          value={choice.format}
          onChange={(event) => onChoice({ ...choice, format: event.target.value })}
          className={`w-auto ${TEXT_INPUT_CLASS}`}
        >
          {handbookFormats.map((f) => {
            const blocked = blockedFormats.includes(f.value);
            return (
              <option key={f.value} value={f.value} disabled={blocked}>
                {blocked ? f.label + T.blockedSeparator + EXPORT_TEXT.blocked : f.label}
              </option>
            );
          })}
        </select>
        <CheckBox
          label={T.includeCheckboxes}
          checked={choice.includeCheckboxes}
          onChange={(includeCheckboxes) => onChoice({ ...choice, includeCheckboxes })}
        />
        <LabelButton label={T.save} onClick={props.onSave} className={OUTLINED_BUTTON} />
        <LabelButton label={T.export} icon={DownloadIcon} onClick={props.onExport} className={GREEN_BUTTON} />
      </div>
      {/* A drop-down draws its disabled choices faded, beyond the page's styling: the reason is also
          said here, in readable ink. */}
      {blockedLabels.length > 0 && (
        <p className={`flex items-center gap-1 text-xs ${BLOCKED_REASON}`}>
          <LockIcon />
          {blockedLabels.join(T.blockedListSeparator) + T.blockedSeparator + EXPORT_TEXT.blocked}
        </p>
      )}
      {message !== null && (
        <div
          role="status"
          className="space-y-2 rounded-lg bg-blue-50 p-2 text-sm break-all text-blue-800 dark:bg-blue-950 dark:text-blue-200"
        >
          <p>{message}</p>
          {lastOutputPath !== null && (
            <LabelButton
              label={T.openFolder}
              icon={FolderOpenIcon}
              onClick={props.onOpenFolder}
              className={OUTLINED_BUTTON}
            />
          )}
        </div>
      )}
    </div>
  );
}
