// Library list rows for the library screen's tests.
import type { GuideListItem, GuideMode } from "../../src/types";

export function listItem(guideId: string, title: string, extra: Partial<GuideListItem> = {}): GuideListItem {
  const mode: GuideMode = extra.mode ?? "how_to";
  return {
    guideId,
    title,
    mode,
    stepCount: 3,
    folder: mode === "problem_report" ? "障害報告" : "一般手順書",
    tags: [],
    createdAt: "2026-01-01T00:00:00+00:00",
    updatedAt: "2026-01-01T00:00:00+00:00",
    ...extra,
  };
}

/** A small library: two how-to guides, a problem report and a QA bug report. */
export const LIBRARY: GuideListItem[] = [
  listItem("g-vpn", "VPN 接続の設定", {
    tags: ["ネットワーク", "社内"],
    updatedAt: "2026-03-01T09:00:00+00:00",
    createdAt: "2026-01-05T00:00:00+00:00",
  }),
  listItem("g-mail", "メールの署名", {
    tags: ["社内", "Outlook-VPNless"],
    updatedAt: "2026-03-02T09:00:00+00:00",
    createdAt: "2026-01-01T00:00:00+00:00",
  }),
  listItem("g-print", "プリンタが動かない", {
    mode: "problem_report",
    tags: ["ネットワーク"],
    updatedAt: "2026-03-01T09:00:00+00:00",
    createdAt: "2026-02-01T00:00:00+00:00",
  }),
  listItem("g-qa", "ログイン画面の不具合", {
    mode: "qa_bug",
    updatedAt: "2026-02-01T09:00:00+00:00",
    createdAt: "2026-01-03T00:00:00+00:00",
  }),
];
