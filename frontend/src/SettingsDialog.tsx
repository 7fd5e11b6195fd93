// The settings dialog: edits a working copy of the settings and hands it to the root on saving,
// registers the URL scheme itself, and shows the credits list.
import { useState, type FormEvent } from "react";
import { failureMessage, type BackendApi } from "./backend/api";
import { backend } from "./backend";
import { guideLanguages, isRtlLanguage } from "./guideLanguages";
import { CrossIcon } from "./icons";
import { ModalDialog } from "./ModalDialog";
import type { AppSettings, CreditEntry, EnforcedPolicy } from "./types";

const TEXT = {
  label: "アプリ設定",
  heading: "設定",
  close: "閉じる",
  uiLanguage: "画面の言葉",
  guideLanguage: "手順書を作る言葉（25言語対応）",
  rtlNote: "右から左（RTL）の表示レイアウトに対応しています。",
  hotkeyToggleRecord: "開始/停止キー",
  hotkeyPauseResume: "一時停止キー",
  hotkeySingleShot: "単発撮影キー",
  autoHighlightUia: "クリックしたボタンの周りに自動で赤枠と番号を付ける",
  captureAfterAction: "クリックした直後（0.5秒後）の画面もあわせて撮る",
  captureShortTextInput: "短い文字入力を手順書に表示する（CAP-05・初期OFF）",
  captureShortTextInputNote:
    "普通の入力欄（最大64文字）のみ一時記録し、パスワード欄やシークレットウィンドウでは自動で無効になります。",
  hideDesktopIcons: "記録中だけデスクトップのアイコンを一時的に隠す",
  blurAllInputs: "すべての入力欄を自動でぼかす",
  lockedByPolicy: "（管理者設定で固定）",
  excludedApps: "撮影しない除外アプリ（カンマ区切り）",
  registerUrlScheme: "URLリンク（zentrovale://）から障害記録を開けるように登録",
  urlSchemeRegistered: "zentrovale:// リンクからの起動を登録しました（管理者権限不要）。",
  showCredits: "同梱部品のライセンス情報を見る",
  hideCredits: "ライセンス情報を隠す",
  cancel: "キャンセル",
  save: "設定を保存する",
};

const UI_LANGUAGES = [
  { code: "ja-JP", label: "日本語" },
  { code: "en-US", label: "English" },
];

/** The excluded applications of the field's text: split at ASCII commas, trimmed, blanks dropped. */
export function parseExcludedApps(text: string): string[] {
  return text
    .split(",")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}

interface SettingsDialogProps {
  settings: AppSettings;
  policy: EnforcedPolicy;
  licenses: CreditEntry[];
  onSave: (settings: AppSettings) => Promise<void>;
  onClose: () => void;
  api?: BackendApi;
}

const fieldClass =
  "mt-1 w-full rounded-lg border border-slate-300 bg-white px-2 py-1.5 dark:border-slate-600 dark:bg-slate-900";

type FlagKey = "autoHighlightUia" | "captureAfterAction" | "captureShortTextInput" | "hideDesktopIconsWhileRecording";
type HotkeyKey = "hotkeyToggleRecord" | "hotkeyPauseResume" | "hotkeySingleShot";

export function SettingsDialog({ settings, policy, licenses, onSave, onClose, api = backend }: SettingsDialogProps) {
  const [draft, setDraft] = useState<AppSettings>(() => ({ ...settings, excludedApps: [...settings.excludedApps] }));
  const [excludedText, setExcludedText] = useState(settings.excludedApps.join(", "));
  const [creditsOpen, setCreditsOpen] = useState(false);
  const [urlMessage, setUrlMessage] = useState<string | null>(null);

  const change = (changes: Partial<AppSettings>) => setDraft((current) => ({ ...current, ...changes }));

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    // A failed save leaves the dialog open as it is.
    onSave({ ...draft, excludedApps: parseExcludedApps(excludedText) }).then(onClose, () => undefined);
  };

  const registerUrlScheme = () => {
    api.registerUrlScheme().then(
      () => setUrlMessage(TEXT.urlSchemeRegistered),
      (failure: unknown) => setUrlMessage(failureMessage(failure)),
    );
  };

  const flag = (key: FlagKey, label: string) => (
    <label className="flex items-start gap-2">
      <input
        type="checkbox"
        className="mt-1"
        checked={draft[key] ?? false}
        onChange={(e) => change({ [key]: e.target.checked })}
      />
      <span>{label}</span>
    </label>
  );

  const hotkey = (key: HotkeyKey, label: string) => (
    <label className="block text-sm">
      {label}
      <input
        type="text"
        className={fieldClass}
        value={draft[key]}
        onChange={(e) => change({ [key]: e.target.value })}
      />
    </label>
  );

  return (
    <ModalDialog label={TEXT.label} width="max-w-[36rem]" className="max-h-[90vh] overflow-y-auto" onSubmit={submit}>
      <div className="flex items-center justify-between">
        <h2 className="text-lg font-bold">{TEXT.heading}</h2>
        <button
          type="button"
          aria-label={TEXT.close}
          className="rounded p-1 hover:bg-slate-100 dark:hover:bg-slate-700"
          onClick={onClose}
        >
          <CrossIcon />
        </button>
      </div>

      <div className="mt-4 grid grid-cols-2 gap-3 text-sm">
        <label className="block">
          {TEXT.uiLanguage}
          <select
            className={fieldClass}
            value={draft.uiLanguage}
            onChange={(e) => change({ uiLanguage: e.target.value })}
          >
            {UI_LANGUAGES.map(({ code, label }) => (
              <option key={code} value={code}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <div>
          <label className="block">
            {TEXT.guideLanguage}
            <select
              className={fieldClass}
              value={draft.guideLanguage}
              onChange={(e) => change({ guideLanguage: e.target.value })}
            >
              {guideLanguages.map(({ code, label }) => (
                <option key={code} value={code}>
                  {label}
                </option>
              ))}
            </select>
          </label>
          {isRtlLanguage(draft.guideLanguage) && <p className="mt-1 text-xs text-blue-600">{TEXT.rtlNote}</p>}
        </div>
      </div>

      <div className="mt-3 grid grid-cols-3 gap-3">
        {hotkey("hotkeyToggleRecord", TEXT.hotkeyToggleRecord)}
        {hotkey("hotkeyPauseResume", TEXT.hotkeyPauseResume)}
        {hotkey("hotkeySingleShot", TEXT.hotkeySingleShot)}
      </div>

      <div className="mt-4 space-y-2 text-sm">
        {flag("autoHighlightUia", TEXT.autoHighlightUia)}
        {flag("captureAfterAction", TEXT.captureAfterAction)}
        <div className="rounded-lg border border-amber-300 bg-amber-50 p-2 dark:border-amber-700 dark:bg-amber-950">
          {flag("captureShortTextInput", TEXT.captureShortTextInput)}
          <p className="ml-6 text-xs text-slate-600 dark:text-slate-300">{TEXT.captureShortTextInputNote}</p>
        </div>
        {flag("hideDesktopIconsWhileRecording", TEXT.hideDesktopIcons)}
        <label className="flex items-start gap-2">
          <input
            type="checkbox"
            className="mt-1"
            checked={policy.forceAutoBlur || draft.blurAllInputs}
            disabled={policy.forceAutoBlur}
            onChange={(e) => change({ blurAllInputs: e.target.checked })}
          />
          <span>
            {TEXT.blurAllInputs}
            {policy.forceAutoBlur && TEXT.lockedByPolicy}
          </span>
        </label>
      </div>

      <label className="mt-4 block text-sm">
        {TEXT.excludedApps}
        <input
          type="text"
          className={fieldClass}
          value={excludedText}
          onChange={(e) => setExcludedText(e.target.value)}
        />
      </label>

      <hr className="my-4 border-slate-200 dark:border-slate-700" />
      <button
        type="button"
        className="rounded-lg border border-slate-300 px-3 py-1.5 text-sm disabled:cursor-not-allowed disabled:opacity-50 dark:border-slate-600"
        disabled={policy.disableUrlScheme}
        onClick={registerUrlScheme}
      >
        {TEXT.registerUrlScheme}
      </button>
      {urlMessage !== null && (
        <p role="status" className="mt-1 text-xs text-blue-600">
          {urlMessage}
        </p>
      )}

      <hr className="my-4 border-slate-200 dark:border-slate-700" />
      <button type="button" className="text-sm text-blue-600 underline" onClick={() => setCreditsOpen((open) => !open)}>
        {creditsOpen ? TEXT.hideCredits : TEXT.showCredits}
      </button>
      {creditsOpen && (
        <ul className="mt-2 space-y-1 text-xs">
          {licenses.map((credit) => (
            <li key={credit.purpose}>
              <strong>{credit.name}</strong> ({credit.license}) - {credit.purpose}
            </li>
          ))}
        </ul>
      )}

      <div className="mt-6 flex justify-end gap-2">
        <button
          type="button"
          className="rounded-lg border border-slate-300 px-4 py-2 dark:border-slate-600"
          onClick={onClose}
        >
          {TEXT.cancel}
        </button>
        <button type="submit" className="rounded-lg bg-blue-600 px-4 py-2 font-semibold text-white">
          {TEXT.save}
        </button>
      </div>
    </ModalDialog>
  );
}
