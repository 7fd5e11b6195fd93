// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { GuideLibraryScreen, type GuideLibraryScreenProps } from "../../src/library/GuideLibraryScreen";
import { button, buttons, choose, cleanup, click, dialog, field, render, selector, settle, type } from "./dom";
import { LIBRARY, listItem } from "./libraryFixture";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function show(overrides: Partial<GuideLibraryScreenProps> = {}) {
  const callbacks = {
    onStartRecording: vi.fn(),
    onSingleShot: vi.fn(),
    onOpenGuide: vi.fn(),
    onDeleteGuide: vi.fn(() => Promise.resolve()),
    onImport: vi.fn(() => Promise.resolve()),
    onOpenHandbook: vi.fn(),
    onOpenVideoImport: vi.fn(),
    onOpenSettings: vi.fn(),
  };
  render(<GuideLibraryScreen guides={LIBRARY} isPortable={false} {...callbacks} {...overrides} />);
  return callbacks;
}

const cardTitles = () => [...document.querySelectorAll("main li h2")].map((h) => h.textContent);
const pageText = () => document.body.textContent!;
const EMPTY = "条件に合う手順書がありません。上の「手順を記録する」から新しく作成できます。";
const IMPORT = "外部ファイルの取り込み";
const pressedKind = () => dialog(IMPORT)!.querySelector('button[aria-pressed="true"]')!.textContent;

describe("GuideLibraryScreen", () => {
  it("lists the cards newest first and narrows them by search, folder and tag", () => {
    show();
    expect(cardTitles()).toEqual(["メールの署名", "VPN 接続の設定", "プリンタが動かない", "ログイン画面の不具合"]);
    expect([...selector("タグ絞り込み").options].map((o) => o.value)).toEqual([
      "all",
      "ネットワーク",
      "社内",
      "Outlook-VPNless",
    ]);

    type(field("手順書を検索"), " VPN ");
    expect(cardTitles()).toEqual(["メールの署名", "VPN 接続の設定"]);
    choose(selector("タグ絞り込み"), "ネットワーク");
    expect(cardTitles()).toEqual(["VPN 接続の設定"]);
    choose(selector("フォルダ絞り込み"), "障害報告");
    expect(cardTitles()).toEqual([]);
    expect(pageText()).toContain(EMPTY);

    type(field("手順書を検索"), "");
    choose(selector("タグ絞り込み"), "all");
    choose(selector("フォルダ絞り込み"), "一般手順書");
    choose(selector("並び替え"), "title");
    expect(cardTitles()).toEqual(["VPN 接続の設定", "メールの署名", "ログイン画面の不具合"]);
  });

  it("shows a card's folder pill by mode, its step count, tags and the empty-library message", () => {
    show();
    const card = (title: string) =>
      [...document.querySelectorAll("main li")].find((li) => li.querySelector("h2")?.textContent === title)!;
    const pill = (title: string) => card(title).querySelector("span")!;
    expect(pill("ログイン画面の不具合").textContent).toBe("一般手順書");
    expect(pill("ログイン画面の不具合").className).toContain("blue");
    expect(pill("プリンタが動かない").className).toContain("rose");
    expect(card("VPN 接続の設定").textContent).toContain("3 ステップ");
    expect([...card("VPN 接続の設定").querySelectorAll("ul li")].map((li) => li.textContent)).toEqual([
      "#ネットワーク",
      "#社内",
    ]);
    cleanup();
    show({ guides: [] });
    expect(pageText()).toContain(EMPTY);
  });

  it("hands every entry point to the root; the optional ones appear only when given", () => {
    const props = show({ isPortable: true });
    click(button("手順を記録する"));
    click(button("問題を報告（IT障害）"));
    expect(props.onStartRecording.mock.calls).toEqual([["how_to"], ["problem_report"]]);
    for (const [label, callback] of [
      ["1枚だけ撮る", props.onSingleShot],
      ["動画から作成", props.onOpenVideoImport],
      ["ハンドブック", props.onOpenHandbook],
      ["設定を開く", props.onOpenSettings],
    ] as const) {
      click(button(label));
      expect(callback).toHaveBeenCalledTimes(1);
    }
    click(button("編集を開く"));
    expect(props.onOpenGuide).toHaveBeenCalledWith("g-mail");
    expect(pageText()).toContain("持ち運び版（ポータブル）");

    cleanup();
    show({ onOpenHandbook: undefined, onOpenVideoImport: undefined });
    expect(buttons("動画から作成").concat(buttons("ハンドブック"))).toEqual([]);
    expect(pageText()).not.toContain("持ち運び版");
  });

  it("deletes only after the confirmation, closing at once and staying quiet on failure", () => {
    const onDeleteGuide = vi.fn(() => Promise.reject("削除に失敗しました"));
    show({ guides: [listItem("g-blank", ""), ...LIBRARY], onDeleteGuide });
    click(button("VPN 接続の設定 を削除"));
    const confirm = dialog("手順書の削除確認")!;
    expect(confirm.textContent).toContain("手順書を削除しますか？");
    expect(confirm.textContent).toContain("「VPN 接続の設定」を削除します。 削除した手順書は元に戻せません。");
    click(button("キャンセル", confirm));
    expect(dialog("手順書の削除確認")).toBeNull();
    expect(onDeleteGuide).not.toHaveBeenCalled();

    click(button(" を削除"));
    expect(dialog("手順書の削除確認")!.textContent).toContain("「無題の手順書」を削除します。");
    click(button("削除する"));
    expect(dialog("手順書の削除確認")).toBeNull();
    expect(onDeleteGuide).toHaveBeenCalledWith("g-blank");
  });
});

describe("ImportDialog", () => {
  it("opens on the package kind with a masked password; each kind has its own fields", () => {
    show();
    click(button("取り込み"));
    expect(pressedKind()).toBe(".zvale");
    expect(field("ファイルのフルパス").required).toBe(true);
    expect((field("パスワード（暗号化されている場合）") as HTMLInputElement).type).toBe("password");

    type(field("パスワード（暗号化されている場合）"), "secret");
    click(button("画像フォルダ一括"));
    expect(field("例: C:\\Users\\name\\Pictures\\Manual")).toBe(field("フォルダのフルパス"));
    // The typed password never turns into a visible title.
    expect((field("手順書のタイトル") as HTMLInputElement).type).toBe("text");
    expect(field("手順書のタイトル").value).toBe("");

    click(button("psr.exe (.zip/.mht)"));
    expect(field("例: C:\\Temp\\guide.zvale")).toBe(field("ファイルのフルパス"));
    expect(dialog(IMPORT)!.querySelectorAll("input")).toHaveLength(1);
  });

  it("sends the trimmed fields, ignores a blank path, and closes emptied on success", async () => {
    const props = show();
    click(button("取り込み"));
    type(field("ファイルのフルパス"), "   ");
    click(button("取り込む"));
    await settle();
    expect(props.onImport).not.toHaveBeenCalled();

    click(button("画像フォルダ一括"));
    type(field("フォルダのフルパス"), "  /home/u/shots ");
    type(field("手順書のタイトル"), " 勤怠 ");
    click(button("取り込む"));
    await settle();
    expect(props.onImport).toHaveBeenCalledWith("folder", "/home/u/shots", "勤怠");
    expect(dialog(IMPORT)).toBeNull();

    click(button("取り込み"));
    expect(field("ファイルのフルパス").value).toBe("");
    expect(field("パスワード（暗号化されている場合）").value).toBe("");
  });

  it("shows a failure unchanged and keeps it, the path and the package kind across closing", async () => {
    const failure = "ファイルの読み込みまたは復号に失敗しました: パスワードが違います";
    const onImport = vi
      .fn()
      .mockRejectedValueOnce(failure)
      .mockRejectedValueOnce(new Error("対応していないファイル形式です"));
    show({ onImport });
    click(button("取り込み"));
    click(button("psr.exe (.zip/.mht)"));
    type(field("ファイルのフルパス"), "/tmp/rec.zip");
    click(button("取り込む"));
    await settle();
    expect(dialog(IMPORT)!.querySelector('[role="alert"]')!.textContent).toBe(failure);

    click(button("閉じる"));
    expect(dialog(IMPORT)).toBeNull();
    click(button("取り込み"));
    expect(pressedKind()).toBe(".zvale");
    expect(field("ファイルのフルパス").value).toBe("/tmp/rec.zip");
    expect(dialog(IMPORT)!.querySelector('[role="alert"]')!.textContent).toBe(failure);

    click(button("取り込む"));
    await settle();
    expect(onImport).toHaveBeenLastCalledWith("zvale", "/tmp/rec.zip", "");
    expect(dialog(IMPORT)!.querySelector('[role="alert"]')!.textContent).toBe("対応していないファイル形式です");
    click(button("キャンセル"));
    expect(dialog(IMPORT)).toBeNull();
  });
});
