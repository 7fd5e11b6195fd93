// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DeepLinkConfirmDialog } from "../../src/DeepLinkConfirmDialog";
import { FirstRunDialog } from "../../src/FirstRunDialog";
import { parseExcludedApps, SettingsDialog } from "../../src/SettingsDialog";
import { samplePolicy, startingSettings } from "../../src/backend/mockSamples";
import type { AppSettings, EnforcedPolicy } from "../../src/types";
import { button, cleanup, click, dialog, field, render, settle, type } from "./dom";
import { rejectWith, scriptedBackend } from "./scriptedBackend";

afterEach(cleanup);

const text = () => document.body.textContent ?? "";
const checkbox = (name: string) => field(name) as HTMLInputElement;
const submit = (el: HTMLElement) => act(async () => el.closest("form")!.requestSubmit());
/** The drop-down inside the label that begins with `name`. */
const dropDown = (name: string) =>
  [...document.querySelectorAll("label")].find((l) => l.textContent?.startsWith(name))!.querySelector("select")!;
const choose = (select: HTMLSelectElement, value: string) =>
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });

describe("FirstRunDialog", () => {
  it("shows the key and lets the user start only while the box is ticked", () => {
    const onComplete = vi.fn();
    render(<FirstRunDialog recoveryKey="ABCD-EFGH-JKLM-NPQR-STUV-WXYZ" onComplete={onComplete} />);
    expect(dialog("初回起動と復旧キーの確認")?.textContent).toContain("ABCD-EFGH-JKLM-NPQR-STUV-WXYZ");
    const start = button("Zentrovale を使い始める");
    const box = checkbox("復旧キーを安全な場所へ控えました");
    expect(start.disabled).toBe(true);
    click(box);
    expect(start.disabled).toBe(false);
    click(box);
    expect(start.disabled).toBe(true);
    click(box);
    click(start);
    expect(onComplete).toHaveBeenCalledOnce();
  });
});

describe("DeepLinkConfirmDialog", () => {
  it.each([
    ["INC-1", true],
    ["", false],
  ])("with ticket %j shows the ticket line: %s", (ticket, shown) => {
    const onStart = vi.fn();
    render(<DeepLinkConfirmDialog ticket={ticket} onCancel={() => undefined} onStart={onStart} />);
    expect(text().includes("チケット番号: ")).toBe(shown);
    if (shown) expect(text()).toContain("チケット番号: INC-1");
    click(button("範囲を選んで開始する"));
    expect(onStart).toHaveBeenCalledOnce();
  });
});

describe("SettingsDialog", () => {
  function openSettings(
    options: { policy?: Partial<EnforcedPolicy>; settings?: Partial<AppSettings>; save?: () => Promise<void> } = {},
    script: Parameters<typeof scriptedBackend>[0] = {},
  ) {
    const onSave = vi.fn<(settings: AppSettings) => Promise<void>>(options.save ?? (() => Promise.resolve()));
    const onClose = vi.fn();
    render(
      <SettingsDialog
        settings={{ ...startingSettings(), ...options.settings }}
        policy={{ ...samplePolicy(), ...options.policy }}
        licenses={[{ name: "React", license: "MIT", purpose: "UI Framework" }]}
        onSave={onSave}
        onClose={onClose}
        api={scriptedBackend(script).api}
      />,
    );
    return { onSave, onClose };
  }

  it.each([
    [" a.exe ,, B.EXE ,", ["a.exe", "B.EXE"]],
    ["一.exe、二.exe", ["一.exe、二.exe"]],
    ["  ", []],
  ])("parses the excluded apps %j", (input, apps) => {
    expect(parseExcludedApps(input)).toEqual(apps);
  });

  it("shows the start values, saves the working copy with the parsed list, then closes", async () => {
    const { onSave, onClose } = openSettings();
    const apps = field("撮影しない除外アプリ（カンマ区切り）");
    expect(apps.value).toBe("1Password.exe, Bitwarden.exe, KeePass.exe");
    type(apps, " Foo.exe ,, bar.EXE ,");
    click(checkbox("記録中だけデスクトップのアイコンを一時的に隠す"));
    type(field("開始/停止キー"), "Ctrl+Shift+R");
    await submit(field("単発撮影キー"));
    await settle();
    expect(onSave).toHaveBeenCalledWith({
      ...startingSettings(),
      excludedApps: ["Foo.exe", "bar.EXE"],
      hideDesktopIconsWhileRecording: true,
      hotkeyToggleRecord: "Ctrl+Shift+R",
    });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("stays open when the save fails, and cancelling sends nothing", async () => {
    const { onSave, onClose } = openSettings({ save: rejectWith("x") });
    click(button("設定を保存する"));
    await settle();
    expect(onSave).toHaveBeenCalledOnce();
    expect(onClose).not.toHaveBeenCalled();
    click(button("キャンセル"));
    expect(onSave).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("locks blurring when the policy forces it, saving the user's own value", () => {
    const { onSave } = openSettings({ policy: { forceAutoBlur: true }, settings: { blurAllInputs: false } });
    const blur = checkbox("すべての入力欄を自動でぼかす（管理者設定で固定）");
    expect([blur.checked, blur.disabled]).toEqual([true, true]);
    click(button("設定を保存する"));
    expect(onSave.mock.calls[0][0]).toMatchObject({ blurAllInputs: false });
  });

  it("shows the right-to-left note for Arabic and Hebrew only", () => {
    openSettings();
    const language = dropDown("手順書を作る言葉（25言語対応）");
    for (const [code, shown] of [
      ["ar-SA", true],
      ["he-IL", true],
      ["ja-JP", false],
    ] as const) {
      choose(language, code);
      expect(text().includes("右から左（RTL）の表示レイアウトに対応しています。")).toBe(shown);
    }
  });

  it.each([
    [{ registerUrlScheme: { registered: true } }, "zentrovale:// リンクからの起動を登録しました（管理者権限不要）。"],
    [
      { registerUrlScheme: rejectWith("管理者ポリシーによりURLスキーム起動は無効です") },
      "管理者ポリシーによりURLスキーム起動は無効です",
    ],
  ])("registers the URL scheme and shows the outcome", async (script, message) => {
    openSettings({}, script);
    click(button("URLリンク（zentrovale://）から障害記録を開けるように登録"));
    await settle();
    expect(text()).toContain(message);
  });

  it("cannot register the URL scheme when the policy disables it", () => {
    openSettings({ policy: { disableUrlScheme: true } });
    expect(button("URLリンク（zentrovale://）から障害記録を開けるように登録").disabled).toBe(true);
  });

  it("toggles the credits list", () => {
    openSettings();
    click(button("同梱部品のライセンス情報を見る"));
    expect(text()).toContain("React (MIT) - UI Framework");
    click(button("ライセンス情報を隠す"));
    expect(text()).not.toContain("UI Framework");
  });
});
