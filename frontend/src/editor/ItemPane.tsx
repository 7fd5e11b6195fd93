// The list of the guide's top-level items with the buttons that add items and record more steps.
import { BranchIcon, MessagePlusIcon, PlusCircleIcon } from "../icons";
import type { GuideItem } from "../types";
import { LabelButton } from "./Buttons";
import { EDITOR_TEXT } from "./editorTexts";
import type { NewItemKind } from "./guideEdits";
import { ItemCard, type ItemActions } from "./ItemCard";

export interface ItemPaneProps {
  items: GuideItem[];
  language: string;
  labels: Map<string, string>;
  shownId: string | undefined;
  actions: ItemActions;
  onAddSteps?: () => void;
  onNewItem: (kind: NewItemKind) => void;
}

const SMALL =
  "border border-slate-300 text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-200 dark:hover:bg-slate-800";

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
        <LabelButton
          label={EDITOR_TEXT.newCallout}
          icon={MessagePlusIcon}
          onClick={() => props.onNewItem("callout")}
          className={SMALL}
        />
        <LabelButton
          label={EDITOR_TEXT.newBranch}
          icon={BranchIcon}
          onClick={() => props.onNewItem("branch")}
          className={SMALL}
        />
      </div>
      <ol className="space-y-2">
        {items.map((item, index) => (
          <ItemCard
            key={item.id}
            item={item}
            index={index}
            language={props.language}
            label={props.labels.get(item.id)}
            shown={item.id === props.shownId}
            isFirst={index === 0}
            isLast={index === items.length - 1}
            nextIsStep={items[index + 1]?.type === "step"}
            actions={props.actions}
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
