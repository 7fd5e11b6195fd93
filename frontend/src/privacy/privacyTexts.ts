// Every fixed text of the privacy check dialog.
import type { FindingStatus } from "../types";

export const PRIVACY_TEXT = {
  dialog: "出力前のプライバシーチェック",
  close: "閉じる",
  noticeTitle: "自動検出は100%ではありません",
  noticeBody:
    "セキュリティ保護のため、検出された文字そのものは画面にもファイルにも保存していません。 隠したい名前や番号が写っていないか、ご自身の目でも確認してください。",
  warningSeparator: ": ",
  scanning: "画像の文字を読み取り、個人情報らしき文字を探しています…",
  progressBefore: "（",
  progressJoin: " / ",
  progressAfter: " 枚）",
  nothingFound: "個人情報らしき文字は見つかりませんでした。",
  columnStep: "ステップ",
  columnKind: "見つかった種類",
  columnStatus: "状態",
  columnAction: "操作",
  mask: "ぼかす",
  ignore: "問題なし",
  visuallyChecked: "画像の中に隠したい個人情報が残っていないことを目視で確認しました",
  pendingBefore: "未処理の項目が ",
  pendingAfter: " 件残っています。すべて「ぼかす」または「問題なし」にしてから進んでください。",
  maskAllBefore: "未処理の ",
  maskAllAfter: " 件を一括ぼかし",
  back: "戻って編集する",
  confirm: "確認完了・出力へ進む",
} as const;

/** The names of the kinds of personal data; a kind missing here is shown as its raw value. */
export const piiKindLabels: Readonly<Record<string, string>> = {
  email: "メールアドレス",
  phone: "電話番号",
  credit_card: "クレジットカード番号",
  ip_address: "IPアドレス",
  my_number: "マイナンバー",
  iban: "口座番号 (IBAN)",
};

export const STATUS_BADGES: Readonly<Record<FindingStatus, { text: string; className: string }>> = {
  pending: { text: "未処理", className: "bg-amber-100 font-bold text-amber-800" },
  masked: { text: "ぼかし済み", className: "bg-green-100 font-bold text-green-800" },
  ignored: { text: "問題なし", className: "bg-slate-100 text-slate-600" },
};
