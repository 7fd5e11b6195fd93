// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { backend } from "../../src/backend";
import type { GuideDocument, VideoSceneCandidate } from "../../src/types";
import { VideoImportDialog } from "../../src/video/VideoImportDialog";
import { button, buttons, cleanup, click, dialog, field, press, render, settle, type } from "./dom";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const PATH_FIELD = "MP4 ファイルのパスを入力（例: C:\\Videos\\demo.mp4）";
const candidate = (index: number, timestampSeconds: number): VideoSceneCandidate => ({
  index,
  timestampSeconds,
  diffScore: 0.5,
  thumbnailDataUrl: `data:image/png;base64,frame${index}`,
  width: 64,
  height: 36,
});
const scan = (...candidates: VideoSceneCandidate[]) => ({ durationSeconds: 10, candidates });
const text = () => document.body.textContent ?? "";
const cardBox = (index: number) =>
  dialog("動画からの取り込み")!.querySelector(`img[alt="scene-${index}"]`)!.closest("label")!.querySelector("input")!;

function openDialog(onImported = vi.fn(async (_: string) => undefined)) {
  const onClose = vi.fn();
  render(<VideoImportDialog language="en-US" onImported={onImported} onClose={onClose} />);
  return { onImported, onClose };
}

async function detect(path = " /v/demo.mp4 ") {
  type(field(PATH_FIELD), path);
  click(button("場面転換を自動検出"));
  await settle();
}

describe("VideoImportDialog", () => {
  it("starts nothing for a blank path or on Enter", async () => {
    const extract = vi.spyOn(backend, "extractVideoSceneCandidates");
    openDialog();
    await detect("   ");
    press(field(PATH_FIELD), "Enter");
    press(field("作成する手順書のタイトル"), "Enter");
    expect(extract).not.toHaveBeenCalled();
    expect(dialog("動画からの取り込み")!.querySelector("form, [role=alert]")).toBeNull();
  });

  it("ticks every candidate found, counts the ticks, and a new detection replaces them keeping the title", async () => {
    const extract = vi
      .spyOn(backend, "extractVideoSceneCandidates")
      .mockResolvedValueOnce(scan(candidate(0, 1.25), candidate(1, 4), candidate(2, 7.96)))
      .mockResolvedValueOnce(scan(candidate(5, 2), candidate(6, 3)));
    openDialog();
    type(field("作成する手順書のタイトル"), "私の手順");
    await detect();
    expect(extract).toHaveBeenCalledExactlyOnceWith("/v/demo.mp4");
    expect(text()).toContain("見つかった場面転換候補（3件）：手順書に入れたい画像にチェックを入れてください。");
    expect([...document.querySelectorAll("label")].map((l) => l.textContent).filter((t) => t?.endsWith(" 秒"))).toEqual(
      ["1.3 秒", "4.0 秒", "8.0 秒"],
    );
    expect(button("選んだ 3 枚を手順書として取り込む").disabled).toBe(false);
    for (const index of [0, 1, 2]) click(cardBox(index));
    expect(button("選んだ 0 枚を手順書として取り込む").disabled).toBe(true);

    await detect();
    expect(text()).toContain("見つかった場面転換候補（2件）");
    expect(cardBox(5).checked && cardBox(6).checked).toBe(true);
    expect(field("作成する手順書のタイトル").value).toBe("私の手順");
  });

  it("shows no candidate line, button or error when nothing is found", async () => {
    vi.spyOn(backend, "extractVideoSceneCandidates").mockResolvedValue(scan());
    openDialog();
    await detect();
    expect(text()).not.toContain("見つかった場面転換候補");
    expect(buttons("選んだ 0 枚を手順書として取り込む")).toHaveLength(0);
    expect(document.querySelector("[role=alert]")).toBeNull();
  });

  it("sends the chosen rows whole in video order under the fallback title, opens the guide, then closes", async () => {
    vi.spyOn(backend, "extractVideoSceneCandidates").mockResolvedValue(
      scan(candidate(0, 1), candidate(1, 2), candidate(2, 3)),
    );
    let finishImport!: (guide: GuideDocument) => void;
    const importFrames = vi
      .spyOn(backend, "importVideoFramesAsGuide")
      .mockReturnValue(new Promise((resolve) => (finishImport = resolve)));
    const { onImported, onClose } = openDialog();
    await detect();
    for (const index of [0, 1, 2]) click(cardBox(index));
    click(cardBox(2));
    click(cardBox(0));
    type(field("作成する手順書のタイトル"), "  ");
    click(button("選んだ 2 枚を手順書として取り込む"));
    expect(button("解析中...").disabled).toBe(true);
    expect(button("選んだ 2 枚を手順書として取り込む").disabled).toBe(true);
    expect(importFrames).toHaveBeenCalledExactlyOnceWith({
      title: "動画取り込み手順書",
      language: "en-US",
      candidates: [candidate(0, 1), candidate(2, 3)],
    });

    finishImport({ guideId: "g-new" } as GuideDocument);
    await settle();
    expect(onImported).toHaveBeenCalledExactlyOnceWith("g-new");
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("shows a failed detection or import in the red box and keeps the dialog as it was", async () => {
    vi.spyOn(backend, "extractVideoSceneCandidates")
      .mockResolvedValueOnce(scan(candidate(0, 1)))
      .mockRejectedValueOnce("指定された動画ファイルが見つかりません");
    vi.spyOn(backend, "importVideoFramesAsGuide").mockResolvedValue({ guideId: "g-new" } as GuideDocument);
    const { onClose } = openDialog(vi.fn(async () => Promise.reject(new Error("一覧を読めません"))));
    await detect();
    await detect("/v/missing.mp4");
    expect(document.querySelector("[role=alert]")?.textContent).toBe("指定された動画ファイルが見つかりません");
    expect(cardBox(0).checked).toBe(true);
    expect(button("場面転換を自動検出").disabled).toBe(false);

    click(button("選んだ 1 枚を手順書として取り込む"));
    await settle();
    expect(document.querySelector("[role=alert]")?.textContent).toBe("一覧を読めません");
    expect(onClose).not.toHaveBeenCalled();
  });
});
