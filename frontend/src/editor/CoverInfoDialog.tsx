// Edits the guide-level data: cover texts, tags, the text of the offline QR code with its preview, and
// the overall results of the QA block. Every change is handed on at once, so closing discards nothing.
import { backend } from "../backend";
import { CrossIcon } from "../icons";
import type { GuideDocument } from "../types";
import {
  addTags,
  parseTags,
  type QaField,
  removeTag,
  setAuthor,
  setBrandColor,
  setQaField,
  setQrCodeText,
  setSubtitle,
} from "./coverEdits";
import { COVER_TEXT } from "./editorTexts";
import { LabelledField, TEXT_INPUT_CLASS } from "./fields";
import { ModalCard } from "./ModalCard";

export interface CoverInfoDialogProps {
  document: GuideDocument;
  tagInput: string;
  qrPreview: string | undefined;
  onTagInputChange: (text: string) => void;
  onQrPreview: (svg: string) => void;
  onUpdateDocument: (document: GuideDocument) => void;
  onClose: () => void;
}

const QA_FIELDS: [QaField, string][] = [
  ["expectedResult", COVER_TEXT.expectedResult],
  ["actualResult", COVER_TEXT.actualResult],
];

const BLUE = "rounded-md bg-blue-600 px-3 py-1.5 text-sm font-semibold text-white hover:bg-blue-700";

export function CoverInfoDialog(props: CoverInfoDialogProps) {
  const { document, onUpdateDocument: update } = props;
  const metadata = document.metadata;

  const enterTags = () => {
    const tags = parseTags(props.tagInput);
    if (tags.length === 0) return;
    update(addTags(document, tags));
    props.onTagInputChange("");
  };
  // A refused or failed request leaves the preview as it was.
  const previewQr = () => {
    if (!metadata.qrCodeText) return;
    backend.generateOfflineQrSvg(metadata.qrCodeText).then(
      (result) => props.onQrPreview(result.svg),
      () => undefined,
    );
  };

  return (
    <ModalCard
      label={COVER_TEXT.dialog}
      heading={COVER_TEXT.heading}
      closeLabel={COVER_TEXT.close}
      onClose={props.onClose}
      widthClass="max-w-xl"
    >
      <div className="space-y-4">
        <LabelledField
          label={COVER_TEXT.subtitle}
          value={metadata.subtitle?.[document.sourceLanguage] ?? ""}
          onChange={(text) => update(setSubtitle(document, text))}
        />
        <div className="grid grid-cols-2 gap-3">
          <LabelledField
            label={COVER_TEXT.author}
            value={metadata.author}
            onChange={(text) => update(setAuthor(document, text))}
          />
          <LabelledField
            color
            label={COVER_TEXT.brandColor}
            value={metadata.brandColor}
            onChange={(text) => update(setBrandColor(document, text))}
          />
        </div>
        <div>
          <LabelledField
            label={COVER_TEXT.tags}
            value={props.tagInput}
            placeholder={COVER_TEXT.tagPlaceholder}
            onChange={props.onTagInputChange}
            onKeyDown={(event) => {
              if (event.key !== "Enter") return;
              event.preventDefault();
              enterTags();
            }}
            beside={
              <button type="button" onClick={enterTags} className={`${BLUE} shrink-0`}>
                {COVER_TEXT.addTag}
              </button>
            }
          />
          {metadata.tags.length > 0 && (
            <ul className="flex flex-wrap gap-1 pt-2">
              {metadata.tags.map((tag, index) => (
                <li
                  key={`${index}-${tag}`}
                  className="flex items-center gap-1 rounded-full bg-slate-100 px-2 py-0.5 text-xs dark:bg-slate-800"
                >
                  {"#" + tag}
                  <button
                    type="button"
                    aria-label={tag + COVER_TEXT.removeTagSuffix}
                    onClick={() => update(removeTag(document, tag))}
                  >
                    <CrossIcon />
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div>
          <LabelledField
            label={COVER_TEXT.qrText}
            value={metadata.qrCodeText ?? ""}
            placeholder={COVER_TEXT.qrPlaceholder}
            onChange={(text) => update(setQrCodeText(document, text))}
            beside={
              <button
                type="button"
                onClick={previewQr}
                className="shrink-0 rounded-md bg-slate-800 px-3 py-1.5 text-sm font-semibold text-white hover:bg-slate-900"
              >
                {COVER_TEXT.qrPreview}
              </button>
            }
          />
          {props.qrPreview !== undefined && (
            // The back end's own QR drawing, shown as markup and scaled to the box.
            <div
              className="mt-2 w-40 rounded border border-slate-300 bg-white p-1 [&_svg]:h-auto [&_svg]:w-full"
              dangerouslySetInnerHTML={{ __html: props.qrPreview }}
            />
          )}
        </div>
        <section className="space-y-2 border-t border-slate-200 pt-3 dark:border-slate-700">
          <h3 className="text-sm font-bold">{COVER_TEXT.qaHeading}</h3>
          {QA_FIELDS.map(([key, label]) => (
            <input
              key={key}
              aria-label={label}
              placeholder={label}
              value={document.qa?.[key] ?? ""}
              onChange={(event) => update(setQaField(document, key, event.target.value))}
              className={TEXT_INPUT_CLASS}
            />
          ))}
        </section>
        <div className="flex justify-end">
          <button type="button" onClick={props.onClose} className={BLUE}>
            {COVER_TEXT.close}
          </button>
        </div>
      </div>
    </ModalCard>
  );
}
