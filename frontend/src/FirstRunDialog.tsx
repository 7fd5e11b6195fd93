// The welcome at the first start of a new library: shows the recovery key once and lets the user go
// on only after confirming that it has been written down.
import { useState } from "react";
import { KeyIcon, ShieldCheckIcon } from "./icons";
import { ModalDialog } from "./ModalDialog";

const TEXT = {
  label: "初回起動と復旧キーの確認",
  heading: "Zentrovale へようこそ",
  intro:
    "このアプリは完全オフラインで動き、保存した手順書はすべて強力な暗号で守られます。 パソコンを買い替えたり Windows を入れ直したりしたときに手順書を取り戻すため、 下の",
  introKey: "「復旧キー」",
  introEnd: "を紙や安全な場所へ控えておいてください。",
  keyCaption: "あなた専用の復旧キー（24文字）",
  confirm: "復旧キーを安全な場所へ控えました",
  start: "Zentrovale を使い始める",
};

interface FirstRunDialogProps {
  recoveryKey: string;
  onComplete: () => void;
}

export function FirstRunDialog({ recoveryKey, onComplete }: FirstRunDialogProps) {
  const [confirmed, setConfirmed] = useState(false);
  return (
    <ModalDialog label={TEXT.label} width="max-w-[32rem]" dark>
      <div className="flex items-center gap-3">
        <span className="text-blue-600">
          <ShieldCheckIcon />
        </span>
        <h2 className="text-xl font-bold">{TEXT.heading}</h2>
      </div>
      <p className="mt-4 text-sm leading-relaxed">
        {TEXT.intro}
        <strong>{TEXT.introKey}</strong>
        {TEXT.introEnd}
      </p>
      <div className="mt-4 rounded-lg bg-slate-100 p-4 dark:bg-slate-900">
        <div className="flex items-center gap-2 text-xs text-slate-500 dark:text-slate-400">
          <KeyIcon />
          {TEXT.keyCaption}
        </div>
        <p className="mt-2 text-center font-mono text-2xl font-bold tracking-widest" data-testid="recovery-key">
          {recoveryKey}
        </p>
      </div>
      <label className="mt-4 flex items-center gap-2 text-sm">
        <input type="checkbox" checked={confirmed} onChange={(event) => setConfirmed(event.target.checked)} />
        {TEXT.confirm}
      </label>
      <button
        type="button"
        className="mt-4 w-full rounded-lg bg-blue-600 px-4 py-2 font-semibold text-white disabled:cursor-not-allowed disabled:opacity-50"
        disabled={!confirmed}
        onClick={onComplete}
      >
        {TEXT.start}
      </button>
    </ModalDialog>
  );
}
