// The picture's text read by OCR: a warning notice, and the lines in a read-only box for copying a part
// or all of them.
import type { OcrResult } from "../types";
import { ANNOTATION_TEXT } from "./annotationTexts";
import { ChoiceButton } from "./ChoiceButton";

export function OcrPanel({ result }: { result: OcrResult }) {
  const text = result.lines.map((line) => line.text).join("\n");
  return (
    <>
      {result.warning && (
        <p role="status" className="rounded-md bg-amber-50 px-2 py-1 text-xs text-amber-800">
          {result.warning}
        </p>
      )}
      {result.lines.length > 0 && (
        <section aria-label={ANNOTATION_TEXT.ocrTitle} className="space-y-1 rounded-md bg-slate-50 p-2">
          <h3 className="text-xs font-semibold text-slate-700">{ANNOTATION_TEXT.ocrTitle}</h3>
          <textarea readOnly rows={3} value={text} className="w-full rounded border border-slate-300 p-1 text-xs" />
          <ChoiceButton onClick={() => void navigator.clipboard?.writeText(text).catch(() => undefined)}>
            {ANNOTATION_TEXT.copyAll}
          </ChoiceButton>
        </section>
      )}
    </>
  );
}
