// The list of the guide's top-level items with the buttons that add items and record more steps.
import { BranchIcon, MessagePlusIcon, PlusCircleIcon } from "../icons";
import type { GuideItem } from "../types";
import { LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";
import type { NewItemKind } from "./guideEdits";
import { ItemCard } from "./ItemCard";

export interface ItemPaneProps {
  items: GuideItem[];
  language: string;
  labels: Map<string, string>;
  shownId: string | undefined;
  onSelect: (id: string) => void;
  onAddSteps?: () => void;
  onNewItem: (kind: NewItemKind) => void;
  onMove: (index: number, delta: -1 | 1) => void;
  onDuplicate: (index: number) => void;
  onDelete: (index: number) => void;
  onAddSubStep: (stepId: string) => void;
  onMergeNext: (index: number) => void;
  onSplit: (index: number) => void;
}

const SMALL = "border border-slate-300 text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-200 dark:hover:bg-slate-800";

export function ItemPane(props: ItemPaneProps) {
  const { items } = props;
  return (
    <aside className="min-h-0 overflow-y-auto border-b border-slate-200 bg-slate-100 p-3 lg:border-r lg:border-b-0 dark:border-slate-800 dark:bg-slate-950">
      {props.onAddSteps && (
        <LabelButton
          label={EDITOR_TEXT.addStepsTop}
          icon={PlusCircleIcon}
          onClick={props.onAddSteps}
          className="mb-2 w-full justify-center bg-rose-500 font-bold text-white hover:bg-rose-600"
        />
      )}
      <div className="mb-3 flex gap-1">
        <LabelButton label={EDITOR_TEXT.newSection} onClick={() => props.onNewItem("section")} className={SMALL} />
        <LabelButton label={EDITOR_TEXT.newCallout} icon={MessagePlusIcon} onClick={() => props.onNewItem("callout")} className={SMALL} />
        <LabelButton label={EDITOR_TEXT.newBranch} icon={BranchIcon} onClick={() => props.onNewItem("branch")} className={SMALL} />
      </div>
      <ol className="space-y-2">
        {items.map((item, index) => (
          <ItemCard
            key={item.id}
            item={item}
            language={props.language}
            labels={props.labels}
            shown={item.id === props.shownId}
            isFirst={index === 0}
            isLast={index === items.length - 1}
            nextIsStep={items[index + 1]?.type === "step"}
            onSelect={() => props.onSelect(item.id)}
            onMove={(delta) => props.onMove(index, delta)}
            onDuplicate={() => props.onDuplicate(index)}
            onDelete={() => props.onDelete(index)}
            onAddSubStep={() => props.onAddSubStep(item.id)}
            onMergeNext={() => props.onMergeNext(index)}
            onSplit={() => props.onSplit(index)}
          />
        ))}
      </ol>
      {props.onAddSteps && (
        <LabelButton
          label={EDITOR_TEXT.addStepsBottom}
          icon={PlusCircleIcon}
          onClick={props.onAddSteps}
          className="mt-3 w-full justify-center border-2 border-dashed border-rose-400 text-rose-600 hover:bg-rose-50 dark:hover:bg-slate-900"
        />
      )}
    </aside>
  );
}
