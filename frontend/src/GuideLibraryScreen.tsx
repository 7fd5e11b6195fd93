// The home screen: the library's guides and the application's entry points. This first cut shows
// the header with its recording and settings buttons and one card per guide; search, filters,
// import and deletion join it later.
import { GearIcon } from "./icons";
import type { GuideListItem, GuideMode } from "./types";

const TEXT = {
  title: "Zentrovale",
  tagline: "ネットにつながずに完結する自動手順書・障害報告ツール",
  portable: "持ち運び版（ポータブル）",
  recordHowTo: "手順を記録する",
  reportProblem: "問題を報告（IT障害）",
  openSettings: "設定を開く",
  steps: " ステップ",
  open: "編集を開く",
  empty: "条件に合う手順書がありません。上の「手順を記録する」から新しく作成できます。",
};

interface GuideLibraryScreenProps {
  guides: GuideListItem[];
  isPortable: boolean;
  onStartRecording: (mode: GuideMode) => void;
  onOpenGuide: (guideId: string) => void;
  onOpenSettings: () => void;
}

export function GuideLibraryScreen({ guides, isPortable, onStartRecording, onOpenGuide, onOpenSettings }: GuideLibraryScreenProps) {
  return (
    <main className="mx-auto max-w-[72rem] p-6">
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <div className="flex items-center gap-2">
            <h1 className="text-2xl font-bold">{TEXT.title}</h1>
            {isPortable && <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs text-amber-800">{TEXT.portable}</span>}
          </div>
          <p className="text-sm text-slate-500 dark:text-slate-400">{TEXT.tagline}</p>
        </div>
        <div className="flex gap-2">
          <button type="button" className="rounded-lg bg-blue-600 px-3 py-2 text-white" onClick={() => onStartRecording("how_to")}>
            {TEXT.recordHowTo}
          </button>
          <button type="button" className="rounded-lg bg-rose-600 px-3 py-2 text-white" onClick={() => onStartRecording("problem_report")}>
            {TEXT.reportProblem}
          </button>
          <button
            type="button"
            aria-label={TEXT.openSettings}
            className="rounded-lg border border-slate-300 px-3 py-2 dark:border-slate-600"
            onClick={onOpenSettings}
          >
            <GearIcon />
          </button>
        </div>
      </header>
      {guides.length === 0 ? (
        <p className="mt-6 rounded-lg border-2 border-dashed border-slate-300 p-6 text-center text-sm dark:border-slate-600">
          {TEXT.empty}
        </p>
      ) : (
        <ul className="mt-6 grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3">
          {guides.map((guide) => (
            <li key={guide.guideId} className="rounded-xl border border-slate-200 p-4 dark:border-slate-700">
              <div className="flex justify-between text-xs">
                <span>{guide.folder}</span>
                <span>
                  {guide.stepCount}
                  {TEXT.steps}
                </span>
              </div>
              <h3 className="mt-2 font-semibold">{guide.title}</h3>
              <button type="button" className="mt-3 text-sm text-blue-600" onClick={() => onOpenGuide(guide.guideId)}>
                {TEXT.open}
              </button>
            </li>
          ))}
        </ul>
      )}
    </main>
  );
}
