// The picture of the shown capture, in the place of the annotation editor and with its inputs.
import { useEffect, useState } from "react";
import type { BadgeNumberingMode } from "../annotationGeometry";
import { backend } from "../backend";
import type { CaptureItem } from "../types";

export interface AnnotationEditorProps {
  capture: CaptureItem;
  nextBadgeNumber: number;
  badgeNumberingMode: BadgeNumberingMode;
  onChangeBadgeNumberingMode: (mode: BadgeNumberingMode) => void;
  onRenumberBadges: () => void;
  onChangeCapture: (capture: CaptureItem) => void;
}

export function CapturePreview({ capture }: AnnotationEditorProps) {
  const [url, setUrl] = useState<string>();
  useEffect(() => {
    let current = true;
    backend
      .loadImageUrl(capture.imageFile)
      .then((loaded) => current && setUrl(loaded))
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [capture.imageFile]);
  return url ? (
    <img src={url} alt="" width={capture.width} height={capture.height} className="h-auto max-w-full rounded border border-slate-300" />
  ) : (
    <div className="aspect-video w-full rounded border border-dashed border-slate-300" />
  );
}
