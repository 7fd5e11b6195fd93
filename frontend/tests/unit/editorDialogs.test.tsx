// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { backend } from "../../src/backend";
import type { GuideDocument } from "../../src/types";
import { button, buttons, cleanup, click, dialog, field, press, render, settle, type } from "./dom";
import { EditorHost } from "./editorHost";
import { guide, LANG, section } from "./guideFixture";

function open(initial: GuideDocument, restore?: (id: string) => Promise<GuideDocument>) {
  const saved: GuideDocument[] = [];
  render(<EditorHost initial={initial} save={(d) => saved.push(d)} restore={restore} />);
  return { saved, last: () => saved[saved.length - 1] };
}

const COVER = "表紙とQA情報の設定";
const REVISIONS = "編集履歴の復元";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("CoverInfoDialog", () => {
  it("adds typed tags once each, empties the field, and ignores a text of separators only", () => {
    const { saved, last } = open(guide([], { tags: ["vpn"] }));
    click(button("表紙・タグ・QA情報"));
    const tagField = () => field("例: 社内手続き, ログイン（Enterまたは追加ボタン）");
    type(tagField(), "#VPN, #社内\u3000ログイン");
    expect(press(tagField(), "Enter").defaultPrevented).toBe(true);
    expect(last().metadata.tags).toEqual(["vpn", "VPN", "社内", "ログイン"]);
    expect(tagField().value).toBe("");

    type(tagField(), "#VPN, #社内\u3000ログイン");
    click(button("追加"));
    expect(saved).toHaveLength(2);
    expect(last().metadata.tags).toEqual(["vpn", "VPN", "社内", "ログイン"]);
    expect(tagField().value).toBe("");

    type(tagField(), " #、# ");
    click(button("追加"));
    expect(saved).toHaveLength(2);
    expect(tagField().value).toBe(" #、# ");

    click(button("社内 を削除"));
    expect(last().metadata.tags).toEqual(["vpn", "VPN", "ログイン"]);
    expect([...document.querySelectorAll("[role=dialog] li")].map((li) => li.textContent)).toEqual([
      "#vpn",
      "#VPN",
      "#ログイン",
    ]);
  });

  it("writes the cover fields and creates the QA block on its first change", () => {
    const { last } = open(guide([], { subtitle: { [LANG]: "旧", "en-US": "Old" } }));
    click(button("表紙・タグ・QA情報"));
    type(field("副題（サブタイトル）"), "新");
    expect(last().metadata.subtitle).toEqual({ [LANG]: "新" });
    type(field("副題（サブタイトル）"), "");
    expect(last().metadata.subtitle).toBeNull();
    type(field("作成者"), "佐藤");
    type(field("テーマカラー"), "#12ab3c");
    type(field("期待される結果"), "保存される");
    expect(last().metadata).toMatchObject({ author: "佐藤", brandColor: "#12ab3c" });
    expect(last().qa).toEqual({
      expectedResult: "保存される",
      actualResult: "",
      severity: "medium",
      environment: "Windows 11",
    });
    // Both close buttons only close; the changes are already recorded.
    click(buttons("閉じる")[1]);
    expect(dialog(COVER)).toBeNull();
  });

  it("previews the QR code of the text; an empty text asks nothing; a failure keeps the preview", async () => {
    const qr = vi
      .spyOn(backend, "generateOfflineQrSvg")
      .mockResolvedValueOnce({ svg: '<svg id="qr1"></svg>' })
      .mockRejectedValueOnce("QRコードの文字列が空です");
    open(guide([], { qrCodeText: " https://intra " }));
    click(button("表紙・タグ・QA情報"));
    click(button("QR確認"));
    await settle();
    expect(qr).toHaveBeenCalledWith(" https://intra ");
    expect(document.querySelector("[role=dialog] svg#qr1")).not.toBeNull();

    click(button("QR確認"));
    await settle();
    expect(document.querySelector("[role=dialog] svg#qr1")).not.toBeNull();

    type(field("表紙に載せるオフラインQRコードの文字・社内URL（任意）"), "");
    click(button("QR確認"));
    expect(qr).toHaveBeenCalledTimes(2);
    // The preview and the tag text outlive the dialog.
    click(buttons("閉じる")[0]);
    click(button("表紙・タグ・QA情報"));
    expect(document.querySelector("[role=dialog] svg#qr1")).not.toBeNull();
  });
});

describe("RevisionHistoryDialog", () => {
  it("an empty list opens the dialog with its message; a failed list opens nothing", async () => {
    const list = vi.spyOn(backend, "listGuideRevisions").mockResolvedValueOnce([]).mockRejectedValueOnce("no vault");
    open(guide([section("a")]));
    click(button("履歴復元"));
    await settle();
    expect(list).toHaveBeenCalledWith("guide-1");
    expect(dialog(REVISIONS)?.textContent).toContain("まだ過去の保存履歴がありません。");
    click(button("閉じる"));
    click(button("履歴復元"));
    await settle();
    expect(dialog(REVISIONS)).toBeNull();
  });

  it("restores a revision and closes; a failed restore keeps it open; undo goes back to before the restore", async () => {
    vi.spyOn(backend, "listGuideRevisions").mockResolvedValue([
      { revisionId: "r2", savedAt: "2026-05-01T10:00:00+00:00", stepCount: 3 },
      { revisionId: "r1", savedAt: "2026-04-01T10:00:00+00:00", stepCount: 1 },
    ]);
    const restored = guide([section("old")]);
    const restore = vi.fn().mockRejectedValueOnce("保存失敗").mockResolvedValueOnce(restored);
    open(guide([section("now")]), restore);
    click(button("履歴復元"));
    await settle();
    const rows = [...dialog(REVISIONS)!.querySelectorAll("li")].map((li) => li.textContent);
    expect(rows).toEqual([
      "2026-05-01T10:00:00+00:003 ステップこの版に戻す",
      "2026-04-01T10:00:00+00:001 ステップこの版に戻す",
    ]);

    click(buttons("この版に戻す")[1]);
    await settle();
    expect(restore).toHaveBeenCalledWith("r1");
    expect(dialog(REVISIONS)).not.toBeNull();
    expect(field("見出しの文字").value).toBe("now title");

    click(buttons("この版に戻す")[1]);
    await settle();
    expect(dialog(REVISIONS)).toBeNull();
    expect(field("見出しの文字").value).toBe("old title");
    click(button("戻す"));
    expect(field("見出しの文字").value).toBe("now title");
  });
});
