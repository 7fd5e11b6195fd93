// The editing pane: the editor of the shown item, chosen by its type.
import type { GuideItem } from "../types";
import { EDITOR_TEXT } from "./editorTexts";
import { LabelledField } from "./fields";
import { setCaseCondition, setItemText } from "./guideEdits";
import { StepEditor, type StepEditorProps } from "./StepEditor";

export type EditPaneProps = Omit<StepEditorProps, "step"> & { item: GuideItem | undefined };

export function EditPane({ item, ...props }: EditPaneProps) {
  const { language, onType } = props;
  const body = (() => {
    if (!item) return <p className="text-slate-500">{EDITOR_TEXT.nothingSelected}</p>;
    switch (item.type) {
      case "step":
        return <StepEditor step={item} {...props} />;
      case "branch":
        return (
          <div className="space-y-3">
            <LabelledField
              label={EDITOR_TEXT.branchTitle}
              value={item.title[language] ?? ""}
              onChange={(text) => onType((d) => setItemText(d, item.id, text))}
            />
            {item.cases.map((branchCase) => (
              <div key={branchCase.id} className="rounded-lg border border-slate-200 p-3 dark:border-slate-700">
                <LabelledField
                  label={EDITOR_TEXT.caseCondition}
                  value={branchCase.condition[language] ?? ""}
                  onChange={(text) => onType((d) => setCaseCondition(d, item.id, branchCase.id, text))}
                />
              </div>
            ))}
          </div>
        );
      case "section":
      case "callout":
        return (
          <LabelledField
            label={item.type === "section" ? EDITOR_TEXT.sectionText : EDITOR_TEXT.calloutText}
            rows={3}
            value={(item.type === "section" ? item.title : item.text)[language] ?? ""}
            onChange={(text) => onType((d) => setItemText(d, item.id, text))}
          />
        );
    }
  })();
  return <main className="min-h-0 overflow-y-auto p-4">{body}</main>;
}
