// One card of the item list: the item's text, its four item buttons, and under the shown step the row
// of step actions. A card is drawn again only when its own item, number or place changes, so that a
// key typed into one step does not redraw the whole list.
import { memo } from "react";
import { subStepLabel } from "../history";
import { ArrowDownIcon, ArrowUpIcon, CombineIcon, CopyIcon, ListPlusIcon, ScissorsIcon, TrashIcon } from "../icons";
import type { GuideItem } from "../types";
import { IconButton, LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";

/** What the cards ask of the screen, by the item's position or id; the same object for every card. */
export interface ItemActions {
  onSelect: (id: string) => void;
  onMove: (index: number, delta: -1 | 1) => void;
  onDuplicate: (index: number) => void;
  onDelete: (index: number) => void;
  onAddSubStep: (stepId: string) => void;
  onMergeNext: (index: number) => void;
  onSplit: (index: number) => void;
}

export interface ItemCardProps {
  item: GuideItem;
  index: number;
  language: string;
  /** The step's number; undefined for other items. */
  label: string | undefined;
  shown: boolean;
  isFirst: boolean;
  isLast: boolean;
  nextIsStep: boolean;
  actions: ItemActions;
}

function CardText({ item, language, label }: Pick<ItemCardProps, "item" | "language" | "label">) {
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
            <span className="mr-2 rounded-full bg-slate-800 px-2 py-0.5 text-xs font-bold text-white">{label}</span>
            {item.text[language]?.instruction ?? EDITOR_TEXT.noInstruction}
          </p>
          {item.subSteps?.map((subStep, k) => (
            <p key={subStep.id} className="mt-1 pl-4 text-xs">
              <b>{label !== undefined && subStepLabel(label, k)}</b> {subStep.text[language]?.instruction ?? ""}
            </p>
          ))}
        </div>
      );
  }
}

export const ItemCard = memo(function ItemCard(props: ItemCardProps) {
  const { item, index, shown, actions } = props;
  // The item buttons act on their item without selecting it.
  const only = (action: () => void) => (event: { stopPropagation: () => void }) => {
    event.stopPropagation();
    action();
  };
  const select = () => actions.onSelect(item.id);
  return (
    // Cards out of view are neither laid out nor painted until they scroll into it.
    <li className="[contain-intrinsic-size:auto_3.5rem] [content-visibility:auto]">
      <div
        role="button"
        tabIndex={0}
        aria-current={shown || undefined}
        onClick={select}
        onKeyDown={(event) => event.key === "Enter" && select()}
        className={`flex cursor-pointer items-start gap-2 rounded-lg border p-2 text-sm ${
          shown
            ? "border-blue-500 bg-blue-50 dark:bg-slate-800"
            : "border-slate-200 bg-white hover:border-slate-400 dark:border-slate-700 dark:bg-slate-900"
        }`}
      >
        <div className="min-w-0 flex-1 break-words">
          <CardText item={item} language={props.language} label={props.label} />
        </div>
        <div className="flex shrink-0 gap-0.5">
          <IconButton
            label={EDITOR_TEXT.moveUp}
            icon={ArrowUpIcon}
            disabled={props.isFirst}
            onClick={only(() => actions.onMove(index, -1))}
          />
          <IconButton
            label={EDITOR_TEXT.moveDown}
            icon={ArrowDownIcon}
            disabled={props.isLast}
            onClick={only(() => actions.onMove(index, 1))}
          />
          <IconButton label={EDITOR_TEXT.duplicate} icon={CopyIcon} onClick={only(() => actions.onDuplicate(index))} />
          <IconButton
            label={EDITOR_TEXT.remove}
            icon={TrashIcon}
            onClick={only(() => actions.onDelete(index))}
            className="text-rose-600"
          />
        </div>
      </div>
      {shown && item.type === "step" && (
        <div className="mt-1 flex flex-wrap gap-1 pl-2">
          <LabelButton
            label={EDITOR_TEXT.addSubStep}
            icon={ListPlusIcon}
            onClick={() => actions.onAddSubStep(item.id)}
            className="text-xs text-slate-600 hover:bg-slate-200"
          />
          {props.nextIsStep && (
            <LabelButton
              label={EDITOR_TEXT.mergeNext}
              icon={CombineIcon}
              onClick={() => actions.onMergeNext(index)}
              className="text-xs text-slate-600 hover:bg-slate-200"
            />
          )}
          {item.captures.length > 1 && (
            <LabelButton
              label={EDITOR_TEXT.splitImages}
              icon={ScissorsIcon}
              onClick={() => actions.onSplit(index)}
              className="text-xs text-slate-600 hover:bg-slate-200"
            />
          )}
        </div>
      )}
    </li>
  );
});
