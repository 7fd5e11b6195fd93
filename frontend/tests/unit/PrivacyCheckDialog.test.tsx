// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { PrivacyCheckDialog } from "../../src/privacy/PrivacyCheckDialog";
import type { FindingStatus, PiiKind, PrivacyFindingRow, PrivacyScanResult, PrivacyWarning } from "../../src/types";
import { button, buttons, cleanup, click, dialog, field, render, settle } from "./dom";

const DIALOG = "出力前のプライバシーチェック";
const CONFIRM = "確認完了・出力へ進む";
const TICK = "画像の中に隠したい個人情報が残っていないことを目視で確認しました";

function row(
  findingId: string,
  captureId: string,
  status: FindingStatus = "pending",
  kind: string = "email",
): PrivacyFindingRow {
  return {
    findingId,
    captureId,
    stepLabel: `ステップ ${captureId}`,
    kind: kind as PiiKind,
    rect: { x: 0, y: 0, w: 1, h: 1 },
    status,
  };
}

const result = (findings: PrivacyFindingRow[], warnings: PrivacyWarning[] = []): PrivacyScanResult => ({
  guideId: "guide-1",
  findings,
  warnings,
});

// The root's part: a mask or ignore answered by `answer` (the next result, or a failure); each settles
// only after the new result has been handed over.
function Root({
  initial,
  answer,
  confirm,
}: {
  initial: PrivacyScanResult;
  answer: (captureId: string, ids: string[]) => Promise<PrivacyScanResult>;
  confirm: (ack: boolean) => void;
}) {
  const [scan, setScan] = useState(initial);
  return (
    <PrivacyCheckDialog
      scanResult={scan}
      scanning={false}
      onMaskFindings={async (captureId, ids) => setScan(await answer(captureId, ids))}
      onIgnoreFinding={async (captureId, id) => setScan(await answer(captureId, [id]))}
      onConfirmAndContinue={confirm}
      onCancel={() => {}}
    />
  );
}

/** Resolves each finding it is given in `scan` with `status`, as a rescan would show it. */
const resolvedIn = (scan: () => PrivacyScanResult, status: FindingStatus) => (_: string, ids: string[]) =>
  Promise.resolve(result(scan().findings.map((f) => (ids.includes(f.findingId) ? { ...f, status } : f))));

function open(initial: PrivacyScanResult, answer = (_: string, __: string[]) => Promise.resolve(initial)) {
  const confirm = vi.fn();
  render(<Root initial={initial} answer={answer} confirm={confirm} />);
  return confirm;
}

const rowsText = () =>
  [...dialog(DIALOG)!.querySelectorAll("tbody tr")].map((tr) =>
    [...tr.querySelectorAll("td")].map((td) => td.textContent),
  );

afterEach(cleanup);

describe("PrivacyCheckDialog", () => {
  it("a clean scan shows the green line, and the tick alone enables the confirmation", () => {
    const confirm = open(result([]));
    expect(dialog(DIALOG)!.textContent).toContain("個人情報らしき文字は見つかりませんでした。");
    expect(button(CONFIRM).disabled).toBe(true);
    click(field(TICK));
    expect(button(CONFIRM).disabled).toBe(false);
    click(button(CONFIRM));
    expect(confirm).toHaveBeenCalledWith(true);
  });

  it("before the first scan answers shows only that it is at work, and keeps the tick for the result", () => {
    let answer: (scan: PrivacyScanResult) => void = () => undefined;
    function Scanning() {
      const [scan, setScan] = useState<PrivacyScanResult | null>(null);
      answer = setScan;
      const noop = vi.fn();
      return (
        <PrivacyCheckDialog
          scanResult={scan}
          scanning={scan === null}
          onMaskFindings={noop}
          onIgnoreFinding={noop}
          onConfirmAndContinue={noop}
          onCancel={noop}
        />
      );
    }
    render(<Scanning />);
    expect(dialog(DIALOG)!.querySelector('[role="status"]')!.textContent).toBe(
      "画像の文字を読み取り、個人情報らしき文字を探しています…",
    );
    expect(dialog(DIALOG)!.querySelector("table")).toBeNull();
    click(field(TICK));
    expect(button(CONFIRM).disabled).toBe(true);
    act(() => answer(result([])));
    expect(dialog(DIALOG)!.querySelector('[role="status"]')).toBeNull();
    expect(dialog(DIALOG)!.textContent).toContain("個人情報らしき文字は見つかりませんでした。");
    expect(button(CONFIRM).disabled).toBe(false);
  });

  it("tells how many of how many pictures the running scan has checked", () => {
    const noop = vi.fn();
    render(
      <PrivacyCheckDialog
        scanResult={null}
        scanning={true}
        progress={{ guideId: "guide-1", checkedPictures: 12, totalPictures: 45 }}
        onMaskFindings={noop}
        onIgnoreFinding={noop}
        onConfirmAndContinue={noop}
        onCancel={noop}
      />,
    );
    expect(dialog(DIALOG)!.querySelector('[role="status"]')!.textContent).toBe(
      "画像の文字を読み取り、個人情報らしき文字を探しています…（12 / 45 枚）",
    );
  });

  it("lists warnings without blocking, and shows kind labels, raw unknown kinds and status badges", () => {
    const warning = {
      captureId: "c9",
      stepLabel: "ステップ 4",
      reason: "ocr_failed",
      message: "文字を読み取れませんでした",
    };
    open(
      result(
        [
          row("f1", "c1", "pending", "iban"),
          row("f2", "c2", "masked", "phone"),
          row("f3", "c3", "ignored", "passport"),
        ],
        [warning],
      ),
    );
    expect(dialog(DIALOG)!.textContent).toContain("ステップ 4: 文字を読み取れませんでした");
    expect(rowsText()).toEqual([
      ["ステップ c1", "口座番号 (IBAN)", "未処理", "ぼかす問題なし"],
      ["ステップ c2", "電話番号", "ぼかし済み", ""],
      ["ステップ c3", "passport", "問題なし", ""],
    ]);
    click(field(TICK));
    expect(button(CONFIRM).disabled).toBe(true);
    expect(dialog(DIALOG)!.textContent).toContain("未処理の項目が 1 件残っています。");
  });

  it("row actions send one finding; once none is pending the line and mask-all go, and the earlier tick holds", async () => {
    let scan = result([row("f1", "c1"), row("f2", "c1"), row("f3", "c2")]);
    const calls: [string, string[]][] = [];
    const confirm = open(scan, (captureId, ids) => {
      calls.push([captureId, ids]);
      return resolvedIn(() => scan, calls.length === 1 ? "masked" : "ignored")(captureId, ids).then(
        (next) => (scan = next),
      );
    });
    click(field(TICK));
    expect(button("未処理の 3 件を一括ぼかし")).toBeTruthy();
    click(buttons("ぼかす")[1]);
    await settle();
    click(buttons("問題なし")[0]);
    await settle();
    expect(calls).toEqual([
      ["c1", ["f2"]],
      ["c1", ["f1"]],
    ]);
    expect(button("未処理の 1 件を一括ぼかし")).toBeTruthy();
    click(buttons("問題なし")[0]);
    await settle();
    expect(buttons("未処理の 0 件を一括ぼかし")).toEqual([]);
    expect(dialog(DIALOG)!.textContent).not.toContain("未処理の項目が");
    expect((field(TICK) as HTMLInputElement).checked).toBe(true);
    click(button(CONFIRM));
    expect(confirm).toHaveBeenCalledWith(true);
  });

  it("mask-all sends one call per capture in first-finding order, disabling the buttons meanwhile", async () => {
    let scan = result([row("f1", "c1"), row("x", "c0", "masked"), row("f2", "c2"), row("f3", "c1")]);
    const calls: [string, string[]][] = [];
    let release!: () => void;
    open(scan, (captureId, ids) => {
      calls.push([captureId, ids]);
      return new Promise<void>((resolve) => (release = resolve)).then(() =>
        resolvedIn(() => scan, "masked")(captureId, ids).then((next) => (scan = next)),
      );
    });
    click(field(TICK));
    click(button("未処理の 3 件を一括ぼかし"));
    await settle();
    expect(calls).toEqual([["c1", ["f1", "f3"]]]);
    expect(buttons("ぼかす").every((b) => b.disabled)).toBe(true);
    expect(button(CONFIRM).disabled).toBe(true);
    release();
    await settle();
    expect(calls).toEqual([
      ["c1", ["f1", "f3"]],
      ["c2", ["f2"]],
    ]);
    release();
    await settle();
    expect(rowsText().map((cells) => cells[2])).toEqual(["ぼかし済み", "ぼかし済み", "ぼかし済み", "ぼかし済み"]);
    expect(button(CONFIRM).disabled).toBe(false);
  });

  it("a failed mask stops mask-all, clears busy and leaves the later captures pending", async () => {
    const calls: string[] = [];
    open(result([row("f1", "c1"), row("f2", "c2")]), (captureId) => {
      calls.push(captureId);
      return Promise.reject("モザイクの適用に失敗しました");
    });
    click(button("未処理の 2 件を一括ぼかし"));
    await settle();
    expect(calls).toEqual(["c1"]);
    expect(button("未処理の 2 件を一括ぼかし").disabled).toBe(false);
    expect(buttons("ぼかす").every((b) => !b.disabled)).toBe(true);
    // A failed row action is swallowed as well.
    click(buttons("ぼかす")[1]);
    await settle();
    expect(calls).toEqual(["c1", "c2"]);
  });
});
