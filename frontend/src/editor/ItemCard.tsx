// One card of the item list: the item's text, its four item buttons, and under the shown step the row
// of step actions.
import type { GuideItem } from "../types";
import { ArrowDownIcon, ArrowUpIcon, CombineIcon, CopyIcon, ListPlusIcon, ScissorsIcon, TrashIcon } from "../icons";
import { IconButton, LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";

export interface ItemCardProps {
  item: GuideItem;
  language: string;
  labels: Map<string, string>;
  shown: boolean;
  isFirst: boolean;
  isLast: boolean;
  nextIsStep: boolean;
  onSelect: () => void;
  onMove: (delta: -1 | 1) => void;
  onDuplicate: () => void;
  onDelete: () => void;
  onAddSubStep: () => void;
  onMergeNext: () => void;
  onSplit: () => void;
}

function CardText({ item, language, labels }: Pick<ItemCardProps, "item" | "language" | "labels">) {
  switch (item.type) {
    case "section":
      return <p className="font-semibold">{EDITOR_TEXT.sectionCard + (item.title[language] ?? "")}</p>;
    case "callout":
      return <p>{`[${item.kind}] ${item.text[language] ?? ""}`}</p>;
    case "branch":
      return (
        <p>
          {EDITOR_TEXT.branchCard +
            (item.title[language] ?? "") +
            EDITOR_TEXT.branchCasesOpen +
            item.cases.length +
            EDITOR_TEXT.branchCasesClose}
        </p>
      );
    case "step":
      return (
        <div>
          <p>
            <span className="mr-2 rounded-full bg-slate-800 px-2 py-0.5 text-xs font-bold text-white">{labels.get(item.id)}</span>
            {item.text[language]?.instruction ?? EDITOR_TEXT.noInstruction}
          </p>
          {item.subSteps?.map((subStep) => (
            <p key={subStep.id} className="mt-1 pl-4 text-xs">
              <b>{labels.get(subStep.id)}</b> {subStep.text[language]?.instruction ?? ""}
            </p>
          ))}
        </div>
      );
  }
}

export function ItemCard(props: ItemCardProps) {
  const { item, shown } = props;
  // The item buttons act on their item without selecting it.
  const only = (action: () => void) => (event: { stopPropagation: () => void }) => {
    event.stopPropagation();
    action();
  };
  return (
    <li>
      <div
        role="button"
        tabIndex={0}
        aria-current={shown || undefined}
        onClick={props.onSelect}
        onKeyDown={(event) => event.key === "Enter" && props.onSelect()}
        className={`flex cursor-pointer items-start gap-2 rounded-lg border p-2 text-sm ${
          shown
            ? "border-blue-500 bg-blue-50 dark:bg-slate-800"
            : "border-slate-200 bg-white hover:border-slate-400 dark:border-slate-700 dark:bg-slate-900"
        }`}
      >
        <div className="min-w-0 flex-1 break-words">
          <CardText item={item} language={props.language} labels={props.labels} />
        </div>
        <div className="flex shrink-0 gap-0.5">
          <IconButton label={EDITOR_TEXT.moveUp} icon={ArrowUpIcon} disabled={props.isFirst} onClick={only(() => props.onMove(-1))} />
          <IconButton label={EDITOR_TEXT.moveDown} icon={ArrowDownIcon} disabled={props.isLast} onClick={only(() => props.onMove(1))} />
          <IconButton label={EDITOR_TEXT.duplicate} icon={CopyIcon} onClick={only(props.onDuplicate)} />
          <IconButton label={EDITOR_TEXT.remove} icon={TrashIcon} onClick={only(props.onDelete)} className="text-rose-600" />
        </div>
      </div>
      {shown && item.type === "step" && (
        <div className="mt-1 flex flex-wrap gap-1 pl-2">
          <LabelButton label={EDITOR_TEXT.addSubStep} icon={ListPlusIcon} onClick={props.onAddSubStep} className="text-xs text-slate-600 hover:bg-slate-200" />
          {props.nextIsStep && (
            <LabelButton label={EDITOR_TEXT.mergeNext} icon={CombineIcon} onClick={props.onMergeNext} className="text-xs text-slate-600 hover:bg-slate-200" />
          )}
          {item.captures.length > 1 && (
            <LabelButton label={EDITOR_TEXT.splitImages} icon={ScissorsIcon} onClick={props.onSplit} className="text-xs text-slate-600 hover:bg-slate-200" />
          )}
        </div>
      )}
    </li>
  );
}
