// Shows the flowchart that the back end drew for the stored guide. The back end escapes every guide text
// it writes into the SVG, so the markup is inserted as it came.
import { ModalCard } from "../editor/ModalCard";
import { BranchIcon } from "../icons";
import { FLOWCHART_TEXT as T } from "./guideCheckTexts";

interface FlowchartPreviewDialogProps {
  svg: string;
  nodeCount: number;
  onClose: () => void;
}

export function FlowchartPreviewDialog({ svg, nodeCount, onClose }: FlowchartPreviewDialogProps) {
  return (
    <ModalCard
      label={T.dialog}
      heading={T.headingBefore + nodeCount + T.headingAfter}
      closeLabel={T.close}
      onClose={onClose}
      widthClass="max-w-4xl"
      icon={
        <span className="text-blue-600">
          <BranchIcon />
        </span>
      }
    >
      <p className="mb-3 text-sm text-slate-600 dark:text-slate-300">{T.hint}</p>
      <div
        data-testid="flowchart-svg"
        className="overflow-auto rounded-lg border border-slate-200 bg-slate-50 p-3 dark:border-slate-700 dark:bg-slate-800"
        dangerouslySetInnerHTML={{ __html: svg }}
      />
    </ModalCard>
  );
}
