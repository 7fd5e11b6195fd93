// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { FlowchartPreviewDialog } from "../../src/guideChecks/FlowchartPreviewDialog";
import { TextInputReviewDialog } from "../../src/guideChecks/TextInputReviewDialog";
import type { StepItem } from "../../src/types";
import { button, buttons, cleanup, click, dialog, render } from "./dom";
import { step } from "./guideFixture";

afterEach(cleanup);

describe("FlowchartPreviewDialog", () => {
  it("shows the node count and the back end's markup as it came, and closes only by the cross", () => {
    const onClose = vi.fn();
    const svg = '<svg xmlns="http://www.w3.org/2000/svg"><text>A &amp; B</text></svg>';
    render(<FlowchartPreviewDialog svg={svg} nodeCount={7} onClose={onClose} />);
    const box = dialog("全体の流れ図プレビュー")!;
    expect(box.querySelector("h2")?.textContent).toBe("全体の流れ図（フローチャート）自動生成（要素数: 7）");
    expect(box.querySelector("[data-testid=flowchart-svg]")?.innerHTML).toBe(svg);
    expect(box.querySelectorAll("button")).toHaveLength(1);
    click(button("閉じる"));
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe("TextInputReviewDialog", () => {
  const typed = (id: string, text: StepItem["text"], windowTitle: string | null): StepItem => {
    const base = step(id, { text });
    base.action = { ...base.action, type: "text_input" };
    base.target =
      windowTitle === null
        ? null
        : {
            processName: "p.exe",
            appVersion: null,
            windowTitle,
            controlName: null,
            controlType: null,
            uiaAvailable: true,
          };
    return base;
  };
  const entry = (instruction: string) => ({ instruction, edited: false });

  it("shows each row's sentence in the guide language or its first language, and the application", () => {
    const steps = [
      typed("s1", { "en-US": entry("hello"), "ja-JP": entry("こんにちは") }, "メモ帳"),
      typed("s2", { "en-US": entry("only english"), "de-DE": entry("nur deutsch") }, null),
      typed("s3", {}, "電卓"),
    ];
    render(
      <TextInputReviewDialog steps={steps} language="ja-JP" onRemoveStep={() => undefined} onClose={() => undefined} />,
    );
    const rows = [...dialog("入力文字を含むステップの確認")!.querySelectorAll("li")].map((li) =>
      [...li.querySelectorAll("p")].map((p) => p.textContent),
    );
    expect(rows).toEqual([
      ["こんにちは", "アプリ: メモ帳"],
      ["only english", "アプリ: 不明"],
      ["", "アプリ: 電卓"],
    ]);
  });

  it("removes a row's step at once, stays open when empty, and closes on completion", () => {
    const onRemoveStep = vi.fn();
    const onClose = vi.fn();
    const steps = [typed("s1", { "ja-JP": entry("a") }, "x"), typed("s2", { "ja-JP": entry("b") }, "y")];
    render(<TextInputReviewDialog steps={steps} language="ja-JP" onRemoveStep={onRemoveStep} onClose={onClose} />);
    click(buttons("削除")[1]);
    expect(onRemoveStep).toHaveBeenCalledExactlyOnceWith("s2");
    cleanup();

    render(<TextInputReviewDialog steps={[]} language="ja-JP" onRemoveStep={onRemoveStep} onClose={onClose} />);
    const box = dialog("入力文字を含むステップの確認")!;
    expect(box.querySelectorAll("li")).toHaveLength(0);
    click(button("確認を完了する"));
    click(button("閉じる"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
