// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { backend } from "../../src/backend";
import { ExportDialog, type ExportDialogProps } from "../../src/export/ExportDialog";
import { exportFormats } from "../../src/exportFormats";
import type { EventLogEntry, ExportOptions } from "../../src/types";
import { button, buttons, cleanup, click, dialog, field, render, settle, type } from "./dom";

const DIALOG = "手順書の出力";
const SAVE = "ファイルとして保存する";

function open(props: Partial<ExportDialogProps> = {}) {
  const exported: [string, ExportOptions][] = [];
  const onExecuteExport = vi.fn(async (format: string, options: ExportOptions) => {
    exported.push([format, options]);
    return `/home/u/Documents/Zentrovale_Exports/out.${format}`;
  });
  render(
    <ExportDialog
      initialAuthor="佐藤"
      isProblemReport={false}
      blockedFormats={[]}
      disableEventLogCollection={false}
      onExecuteExport={onExecuteExport}
      onCopyRichHtml={async () => ({ copied: true })}
      onClose={() => {}}
      {...props}
    />,
  );
  return { exported, onExecuteExport, sent: () => exported[exported.length - 1] };
}

const tab = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="tab"]')].find((t) => t.textContent === label)!;
const formatButton = (label: string) =>
  [...dialog(DIALOG)!.querySelectorAll<HTMLButtonElement>("button[aria-pressed]")].find(
    (b) => b.firstChild?.textContent === label,
  )!;
const chosenFormat = () => dialog(DIALOG)!.querySelector('.grid button[aria-pressed="true"] span')?.textContent;
const checkbox = (name: string) => field(name) as HTMLInputElement;
const text = () => dialog(DIALOG)!.textContent!;

function select(label: string, value: string) {
  const el = [...document.querySelectorAll("select")].find((s) => s.labels[0]?.textContent === label)!;
  act(() => {
    el.value = value;
    el.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

async function save() {
  click(button(SAVE));
  await settle();
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const BASE: ExportOptions = {
  includeCheckboxes: false,
  includeTimestamps: false,
  layoutTemplate: "single_column",
  encryptZvale: true,
  includeEventLogs: false,
  includeFlowchart: false,
  showStandardCaption: true,
  showTelopCaption: false,
};

describe("ExportDialog", () => {
  it.each([
    [true, "管理", "IT障害報告パッケージ (.zip)"],
    [false, "一般", "Excel (.xlsx)"],
  ])("a problem report (%s) opens on its own tab and format", (isProblemReport, tabLabel, formatLabel) => {
    open({ isProblemReport });
    expect(tab(tabLabel).getAttribute("aria-selected")).toBe("true");
    expect(chosenFormat()).toBe(formatLabel);
  });

  it.each<[string, (() => void)[], ExportOptions]>([
    ["xlsx untouched", [], { ...BASE, author: "佐藤" }],
    [
      "the common options, a blank author and both captions off",
      [
        () => type(field("作成者"), "  "),
        () => click(checkbox("確認チェック欄（□）を付ける")),
        () => click(checkbox("各ステップの操作時刻を表示する")),
        () => click(checkbox("冒頭に全体の流れ図（フローチャート）を自動挿入する")),
        () => select("レイアウトひな形（HTML等）", "one_page_cheatsheet"),
        () => click(checkbox("現在の表示方法（標準）")),
      ],
      {
        ...BASE,
        includeCheckboxes: true,
        includeTimestamps: true,
        includeFlowchart: true,
        layoutTemplate: "one_page_cheatsheet",
        showStandardCaption: false,
      },
    ],
    [
      "a trimmed author, telop only",
      [() => type(field("作成者"), " 鈴木 "), () => click(checkbox("テロップ表示（映画字幕風）"))],
      { ...BASE, author: "鈴木", showTelopCaption: true },
    ],
    [
      "gif",
      [() => click(tab("画像")), () => type(field("GIF切り替え秒数入力"), "2.345")],
      { ...BASE, author: "佐藤", gifDelaySeconds: 2.345 },
    ],
    [
      "scorm 2004 with practice mode off",
      [
        () => click(tab("その他")),
        () => click(formatButton("SCORM 2004 (.zip)")),
        () => click(checkbox("練習（テスト）モードを初期ONにして正答率を学習システムへ送信する")),
      ],
      { ...BASE, author: "佐藤", scormPracticeMode: false },
    ],
    ["scorm 1.2", [() => click(tab("その他"))], { ...BASE, author: "佐藤", scormPracticeMode: true }],
    [
      "xliff",
      [
        () => click(tab("その他")),
        () => click(formatButton("翻訳ファイル XLIFF 2.0")),
        () => select("翻訳先の言語（trgLang）", "ar-SA"),
      ],
      { ...BASE, author: "佐藤", xliffTargetLanguage: "ar-SA" },
    ],
    [
      "zvale with its password",
      [
        () => click(tab("管理")),
        () => click(formatButton("共有ファイル (.zvale)")),
        () => type(field("保護パスワード（任意）"), " p w "),
      ],
      { ...BASE, author: "佐藤", password: " p w " },
    ],
    [
      "a password typed before clearing the encryption box and switching to docx",
      [
        () => click(tab("管理")),
        () => click(formatButton("共有ファイル (.zvale)")),
        () => type(field("保護パスワード（任意）"), "pw"),
        () => click(checkbox("パスワードで暗号化して共有する（推奨）")),
        () => click(tab("一般")),
        () => click(formatButton("Word (.docx)")),
      ],
      { ...BASE, author: "佐藤", encryptZvale: false, password: "pw" },
    ],
    [
      "a problem report's texts, with a password of blanks sent as typed",
      [
        () => type(field("問い合わせ番号"), "INC-9"),
        () => type(field("困っている内容"), "落ちる"),
        () => type(field("保護パスワード（任意）"), "   "),
      ],
      { ...BASE, author: "佐藤", ticketNumber: "INC-9", problemDescription: "落ちる", password: "   " },
    ],
  ])("sends the options of %s", async (name, steps, expected) => {
    const { sent } = open({ isProblemReport: name.startsWith("a problem report") });
    for (const step of steps) step();
    const chosen = chosenFormat();
    await save();
    expect(sent()[1]).toStrictEqual(expected);
    expect(exportFormats.find((f) => f.id === sent()[0])?.label).toBe(chosen);
  });

  it("an encrypted package needs a password with more than blanks; the PDF offers no password field", () => {
    open();
    expect(() => field("保護パスワード（任意）")).toThrow();
    click(formatButton("PDF (.pdf)"));
    expect(() => field("保護パスワード（任意）")).toThrow();
    click(tab("管理"));
    click(formatButton("共有ファイル (.zvale)"));
    const warning = "暗号化して共有するには、空白以外の文字を含むパスワードを入力してください。";
    expect(button(SAVE).disabled).toBe(true);
    expect(text()).toContain(warning);
    type(field("保護パスワード（任意）"), " \u3000");
    expect(button(SAVE).disabled).toBe(true);
    type(field("保護パスワード（任意）"), " x");
    expect(button(SAVE).disabled).toBe(false);
    expect(text()).not.toContain(warning);
    type(field("保護パスワード（任意）"), "");
    click(checkbox("パスワードで暗号化して共有する（推奨）"));
    expect(button(SAVE).disabled).toBe(false);
  });

  it("GIF timing: the number field clamps, ignores non-numbers, and the heading, slider and presets follow", () => {
    open();
    click(tab("画像"));
    const input = () => field("GIF切り替え秒数入力") as HTMLInputElement;
    const slider = () => field("GIF切り替え秒数スライダー") as HTMLInputElement;
    const heading = () => dialog(DIALOG)!.querySelector(".border-t p")!.textContent;
    expect(heading()).toBe("画像が切り替わる時間（秒）:1.8 秒");
    expect(button("1.8秒 (標準)").getAttribute("aria-pressed")).toBe("true");
    for (const [typed, shown] of [
      ["45", "30.0"],
      ["0.1", "0.2"],
      ["", "0.2"],
      ["2.345", "2.3"],
    ]) {
      type(input(), typed);
      expect(heading()).toBe(`画像が切り替わる時間（秒）:${shown} 秒`);
    }
    type(input(), "30");
    expect(slider().value).toBe("15");
    click(button("5.0秒 (ゆっくり)"));
    expect(input().value).toBe("5");
    expect(button("5.0秒 (ゆっくり)").getAttribute("aria-pressed")).toBe("true");
    expect(button("1.8秒 (標準)").getAttribute("aria-pressed")).toBe("false");
  });

  it("blocked formats are dimmed and described; a blocked default is still chosen; tabs skip blocked formats", async () => {
    const { sent } = open({ blockedFormats: ["xlsx", "gif", "png"] });
    expect(chosenFormat()).toBe("Excel (.xlsx)");
    expect(formatButton("Excel (.xlsx)").disabled).toBe(true);
    expect(formatButton("Excel (.xlsx)").textContent).toBe("Excel (.xlsx)管理者設定により禁止");
    await save();
    expect(sent()[0]).toBe("xlsx");
    click(formatButton("Word (.docx)"));
    expect(chosenFormat()).toBe("Word (.docx)");
    click(tab("画像"));
    expect(chosenFormat()).toBe("JPEG 画像一式");
    cleanup();
    open({ blockedFormats: ["gif", "png", "jpeg"] });
    click(tab("画像"));
    expect(chosenFormat()).toBe("アニメーション GIF");
    // Back on a tab whose format is already chosen, the choice stays.
    click(tab("画像"));
    expect(chosenFormat()).toBe("アニメーション GIF");
  });

  it("shows the outcome of each save: the path with the folder button, or only the failure", async () => {
    let finish!: (path: string) => void;
    let fail!: (failure: unknown) => void;
    const run = vi.fn(() => new Promise<string>((resolve, reject) => ((finish = resolve), (fail = reject))));
    const openFolder = vi
      .spyOn(backend, "openExportFolder")
      .mockRejectedValueOnce("出力先のフォルダが見つかりません")
      .mockResolvedValue(null);
    open({ onExecuteExport: run });
    click(button(SAVE));
    expect(button("出力中...").disabled).toBe(true);
    act(() => finish("/tmp/a very/long/Zentrovale_guide-1.xlsx"));
    await settle();
    expect(dialog(DIALOG)!.querySelector('[role="status"]')!.textContent).toBe(
      "出力しました: /tmp/a very/long/Zentrovale_guide-1.xlsx",
    );

    click(button("出力フォルダを開く"));
    await settle();
    expect(openFolder).toHaveBeenCalledWith("/tmp/a very/long/Zentrovale_guide-1.xlsx");
    expect(dialog(DIALOG)!.querySelector('[role="alert"]')!.textContent).toBe(
      "出力に失敗しました: 出力先のフォルダが見つかりません",
    );
    click(button("出力フォルダを開く"));
    await settle();
    expect(dialog(DIALOG)!.querySelector('[role="alert"]')).toBeNull();

    click(button(SAVE));
    expect(dialog(DIALOG)!.querySelector('[role="status"]')).toBeNull();
    act(() => fail(new Error("管理者ポリシーによりこの出力形式は禁止されています")));
    await settle();
    expect(dialog(DIALOG)!.querySelector('[role="alert"]')!.textContent).toBe(
      "出力に失敗しました: 管理者ポリシーによりこの出力形式は禁止されています",
    );
    expect(buttons("出力フォルダを開く")).toEqual([]);
    expect(button(SAVE).disabled).toBe(false);

    click(button(SAVE));
    act(() => fail("プライバシー確認トークンが必要です。"));
    await settle();
    expect(dialog(DIALOG)!.querySelector('[role="alert"]')!.textContent).toBe(
      "出力に失敗しました: プライバシー確認トークンが必要です。",
    );
  });

  it("event logs load on the first tick, are listed, kept across a clear, and sent only while ticked", async () => {
    const entry: EventLogEntry = {
      channel: "System",
      level: "Error",
      timeCreated: "2026-05-01T10:00:00Z",
      provider: "disk",
      eventId: "7",
      summary: "ディスク エラー",
    };
    const collect = vi.spyOn(backend, "collectWindowsEventLogs").mockResolvedValue([entry]);
    const { sent } = open({ isProblemReport: true });
    const box = () => checkbox("直近の Windows エラーログを収集して中身を確認のうえ同梱する（任意）");
    click(box());
    await settle();
    expect(document.querySelector("ul[aria-label]")!.textContent).toBe(
      "[System/Error] ディスク エラー (2026-05-01T10:00:00Z)",
    );
    click(box());
    await save();
    expect(sent()[1]).not.toHaveProperty("eventLogs");
    click(box());
    await save();
    expect(collect).toHaveBeenCalledTimes(1);
    expect(sent()[1]).toMatchObject({ includeEventLogs: true, eventLogs: [entry] });
  });

  it("a refused or empty collection shows the empty line, sends an empty list, and is asked again", async () => {
    const collect = vi
      .spyOn(backend, "collectWindowsEventLogs")
      .mockRejectedValueOnce("管理者ポリシーによりイベントログ収集は禁止されています")
      .mockResolvedValueOnce([]);
    const { sent } = open({ isProblemReport: true });
    const box = () => checkbox("直近の Windows エラーログを収集して中身を確認のうえ同梱する（任意）");
    click(box());
    await settle();
    expect(text()).toContain("直近のエラー・警告ログはありません。");
    await save();
    expect(sent()[1]).toMatchObject({ includeEventLogs: true, eventLogs: [] });
    click(box());
    click(box());
    await settle();
    expect(collect).toHaveBeenCalledTimes(2);
  });

  it("offers no event-log box when the policy disables collection", () => {
    open({ isProblemReport: true, disableEventLogCollection: true });
    expect(text()).not.toContain("直近の Windows エラーログ");
  });

  it("the copy button confirms for 2.5 seconds; a failed copy changes nothing; print prints", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const copy = vi.fn().mockRejectedValueOnce("失敗").mockResolvedValue({ copied: true });
    const print = vi.spyOn(window, "print").mockImplementation(() => {});
    open({ onCopyRichHtml: copy });
    click(button("Word / Excel 用にコピー"));
    await settle();
    expect(buttons("コピーしました")).toEqual([]);
    click(button("Word / Excel 用にコピー"));
    await settle();
    expect(button("コピーしました")).toBeTruthy();
    act(() => vi.advanceTimersByTime(2499));
    expect(button("コピーしました")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(button("Word / Excel 用にコピー")).toBeTruthy();
    click(button("直接印刷"));
    expect(print).toHaveBeenCalled();
  });
});
