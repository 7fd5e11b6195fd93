// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { backend } from "../../src/backend";
import { HandbookManagerDialog } from "../../src/handbook/HandbookManagerDialog";
import { newHandbook } from "../../src/handbook/handbookModel";
import type { GuideListItem, HandbookDocument, HandbookListItem } from "../../src/types";
import { button, buttons, cleanup, click, dialog, field, render, settle, type } from "./dom";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const guide = (guideId: string, title: string, stepCount = 2): GuideListItem => ({
  guideId,
  title,
  mode: "how_to",
  stepCount,
  folder: "",
  tags: [],
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
});
const guides = [guide("g-a", "A"), guide("g-b", "B"), guide("g-c", "C", 5)];
const stored = (handbookId: string, title: string, guideIds: string[] = []): HandbookDocument => ({
  ...newHandbook(new Date(0)),
  handbookId,
  title,
  author: "作者",
  brandColor: "#112233",
  guideIds,
});
const row = (h: HandbookDocument): HandbookListItem => ({
  handbookId: h.handbookId,
  title: h.title,
  guideCount: h.guideIds.length,
  updatedAt: h.updatedAt,
});

const text = () => document.body.textContent ?? "";
const box = (label: string) => field(label) as HTMLInputElement;
const chapterBox = (title: string, steps = 2) => box(`${title}（${steps}ステップ）`);
const listButton = (title: string) =>
  [...dialog("ハンドブック管理")!.querySelectorAll("li > button:first-child")].find(
    (b) => b.querySelector("span")?.textContent === title,
  )!;
const formatSelect = () => document.querySelector<HTMLSelectElement>('select[aria-label="出力形式"]')!;
const choose = (select: HTMLSelectElement, value: string) =>
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });

/** A back end holding `handbooks`, with spies on every handbook command the dialog calls. */
function openManager(handbooks: HandbookDocument[] = [], blockedFormats: string[] = []) {
  const byId = new Map(handbooks.map((h) => [h.handbookId, h]));
  const spies = {
    list: vi.spyOn(backend, "listHandbooks").mockImplementation(async () => [...byId.values()].map(row)),
    get: vi.spyOn(backend, "getHandbook").mockImplementation(async (id) => byId.get(id)!),
    save: vi.spyOn(backend, "saveHandbook").mockImplementation(async (h) => {
      byId.set(h.handbookId, h);
      return { updatedAt: h.updatedAt };
    }),
    remove: vi.spyOn(backend, "deleteHandbook").mockImplementation(async (id) => {
      byId.delete(id);
      return null;
    }),
    token: vi.spyOn(backend, "issueHandbookPrivacyToken").mockResolvedValue({ token: "tok-1" } as never),
    exportIt: vi
      .spyOn(backend, "exportHandbook")
      .mockImplementation(async (r) => ({ outputPath: `/out/${r.outputPath}` }) as never),
    openFolder: vi.spyOn(backend, "openExportFolder").mockResolvedValue(null),
  };
  const onClose = vi.fn();
  render(<HandbookManagerDialog guides={guides} blockedFormats={blockedFormats} onClose={onClose} />);
  return { spies, onClose };
}

describe("HandbookManagerDialog", () => {
  it("makes a new handbook whose id is the time in base 36", () => {
    const made = newHandbook(new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 678)));
    expect(made).toEqual({
      handbookId: "hb-" + Date.UTC(2026, 0, 2, 3, 4, 5, 678).toString(36),
      title: "新しい総合マニュアル",
      description: "",
      author: "",
      brandColor: "#2563EB",
      guideIds: [],
      createdAt: "2026-01-02T03:04:05.678Z",
      updatedAt: "2026-01-02T03:04:05.678Z",
    });
  });

  it("orders chapters by ticking, keeps unknown guide ids, and lists a new handbook only once saved", async () => {
    const { spies } = openManager([stored("hb-old", "古い", ["g-gone"])]);
    await settle();
    expect(text()).toContain("左側からハンドブックを選ぶか、「新規ハンドブック作成」を押してください。");

    click(listButton("古い"));
    await settle();
    for (const title of ["C", "A", "B"]) click(chapterBox(title, title === "C" ? 5 : 2));
    click(chapterBox("A"));
    click(chapterBox("A"));
    type(field("ハンドブック名"), "改題");
    type(field("説明"), "説明文");
    click(button("保存"));
    await settle();
    expect(spies.save).toHaveBeenLastCalledWith({
      ...stored("hb-old", "改題", ["g-gone", "g-c", "g-b", "g-a"]),
      description: "説明文",
    });
    expect(text()).toContain("ハンドブックを保存しました。元の手順書を編集すると出力時にも自動で反映されます。");
    expect(listButton("改題").textContent).toContain("4 件の手順書");

    click(button("新規ハンドブック作成"));
    expect(field("ハンドブック名").value).toBe("新しい総合マニュアル");
    expect(text()).not.toContain("ハンドブックを保存しました");
    expect(listButton("新しい総合マニュアル")).toBeUndefined();
    click(button("保存"));
    await settle();
    expect(listButton("新しい総合マニュアル")).toBeDefined();
  });

  it.each([
    ["html", ".html"],
    ["docx", ".docx"],
    ["pdf", ".pdf"],
    ["markdown", ".md"],
  ])("exports as %s: saves, takes a token and writes <id>%s", async (format, extension) => {
    const { spies } = openManager([stored("hb-1", "本", ["g-a"])]);
    await settle();
    click(listButton("本"));
    await settle();
    choose(formatSelect(), format);
    click(box("確認チェック欄（□）"));
    click(button("1冊にまとめて出力"));
    await settle();
    expect(spies.token).toHaveBeenCalledWith("hb-1", true);
    expect(spies.exportIt).toHaveBeenCalledWith({
      handbookId: "hb-1",
      format,
      outputPath: "hb-1" + extension,
      includeCheckboxes: false,
      privacyCheckToken: "tok-1",
    });
    expect(spies.save.mock.invocationCallOrder[0]).toBeLessThan(spies.token.mock.invocationCallOrder[0]);
    expect(text()).toContain("目次付きハンドブックを出力しました: /out/hb-1" + extension);
  });

  it("offers every format, keeps the choice across handbooks, and drops the folder button when an export is refused", async () => {
    const { spies } = openManager([stored("hb-1", "一"), stored("hb-2", "二")]);
    await settle();
    click(listButton("一"));
    await settle();
    expect([...formatSelect().options].map((o) => o.value)).toEqual(["html", "docx", "pdf", "markdown"]);
    choose(formatSelect(), "pdf");
    click(box("確認チェック欄（□）"));
    click(button("1冊にまとめて出力"));
    await settle();
    click(button("出力フォルダを開く"));
    expect(spies.openFolder).toHaveBeenCalledWith("/out/hb-1.pdf");

    click(listButton("二"));
    await settle();
    expect(formatSelect().value).toBe("pdf");
    expect(box("確認チェック欄（□）").checked).toBe(false);

    const refusal =
      "ハンドブック内の手順書に未確認の個人情報候補が残っています。先に各手順書のプライバシーチェックを完了してください。";
    spies.token.mockRejectedValueOnce(refusal);
    click(button("1冊にまとめて出力"));
    await settle();
    expect(text()).toContain(refusal);
    expect(buttons("出力フォルダを開く")).toHaveLength(0);
    expect(spies.exportIt).toHaveBeenCalledOnce();

    spies.openFolder.mockRejectedValueOnce(new Error("フォルダを開けません"));
    spies.exportIt.mockImplementationOnce(async () => ({ outputPath: "/out/x.pdf" }) as never);
    click(button("1冊にまとめて出力"));
    await settle();
    click(button("出力フォルダを開く"));
    await settle();
    expect(text()).toContain("フォルダを開けません");
  });

  it("lists the formats the policy blocks as not to be chosen, and starts on the first open one", async () => {
    const { spies } = openManager([stored("hb-1", "一")], ["html", "pdf"]);
    await settle();
    click(listButton("一"));
    await settle();
    const blocked = [...formatSelect().options].filter((o) => o.disabled);
    expect(blocked.map((o) => [o.value, o.textContent])).toEqual([
      ["html", "HTML（目次付き） — 管理者設定により禁止"],
      ["pdf", "PDF (.pdf) — 管理者設定により禁止"],
    ]);
    // The drop-down draws those faded; the reason is also told beside it.
    expect(dialog("ハンドブック管理")!.textContent).toContain("HTML（目次付き）、PDF (.pdf) — 管理者設定により禁止");
    expect(formatSelect().value).toBe("docx");
    click(button("1冊にまとめて出力"));
    await settle();
    expect(spies.exportIt).toHaveBeenCalledWith(expect.objectContaining({ format: "docx", outputPath: "hb-1.docx" }));
  });

  it("asks before deleting, names an untitled handbook, and empties the pane only when the open one goes", async () => {
    const { spies } = openManager([stored("hb-1", ""), stored("hb-2", "二")]);
    await settle();
    click(listButton("二"));
    await settle();

    click(button("無題のハンドブック を削除"));
    expect(dialog("ハンドブックの削除確認")?.textContent).toContain(
      "「無題のハンドブック」を削除します。 削除したハンドブックは元に戻せません。（中の手順書自体は消えません）",
    );
    click(button("キャンセル"));
    expect(dialog("ハンドブックの削除確認")).toBeNull();
    expect(spies.remove).not.toHaveBeenCalled();

    click(button("無題のハンドブック を削除"));
    click(button("削除する"));
    await settle();
    expect(spies.remove).toHaveBeenCalledWith("hb-1");
    expect(field("ハンドブック名").value).toBe("二");

    click(button("二 を削除"));
    click(button("削除する"));
    await settle();
    expect(text()).toContain("左側からハンドブックを選ぶか");
    expect(dialog("ハンドブック管理")!.querySelectorAll("li")).toHaveLength(0);
  });

  it("shows nothing when the first listing fails, and closes by the cross", async () => {
    vi.spyOn(backend, "listHandbooks").mockRejectedValue("ライブラリが初期化されていません");
    const onClose = vi.fn();
    render(<HandbookManagerDialog guides={guides} blockedFormats={[]} onClose={onClose} />);
    await settle();
    expect(dialog("ハンドブック管理")!.querySelectorAll("li")).toHaveLength(0);
    expect(text()).not.toContain("ライブラリが初期化されていません");
    click(button("閉じる"));
    expect(onClose).toHaveBeenCalledOnce();
  });
});
