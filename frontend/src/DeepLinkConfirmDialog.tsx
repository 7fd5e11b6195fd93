// The confirmation of a deep link: a link never starts a recording by itself; only the start here
// and the capture scope dialog's own start do.
import { ModalDialog } from "./ModalDialog";

const TEXT = {
  label: "外部リンクからの記録開始確認",
  heading: "外部リンクから障害記録が呼び出されました",
  body: "安全のため、自動で撮影は始まりません。「記録を開始する」を押した場合のみ開始します。",
  ticket: "チケット番号: ",
  cancel: "キャンセル",
  start: "範囲を選んで開始する",
};

interface DeepLinkConfirmDialogProps {
  ticket: string;
  onCancel: () => void;
  onStart: () => void;
}

export function DeepLinkConfirmDialog({ ticket, onCancel, onStart }: DeepLinkConfirmDialogProps) {
  return (
    <ModalDialog label={TEXT.label} width="max-w-[28rem]">
      <h2 className="text-lg font-bold">{TEXT.heading}</h2>
      <p className="mt-3 text-sm">{TEXT.body}</p>
      {ticket !== "" && (
        <p className="mt-3 text-sm font-bold">
          {TEXT.ticket}
          {ticket}
        </p>
      )}
      <div className="mt-6 flex justify-end gap-2">
        <button
          type="button"
          className="rounded-lg border border-slate-300 px-4 py-2 dark:border-slate-600"
          onClick={onCancel}
        >
          {TEXT.cancel}
        </button>
        <button type="button" className="rounded-lg bg-rose-600 px-4 py-2 font-bold text-white" onClick={onStart}>
          {TEXT.start}
        </button>
      </div>
    </ModalDialog>
  );
}
