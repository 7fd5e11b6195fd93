import { afterEach, describe, expect, it, vi } from "vitest";
import { collectFindingRows, MockBackend } from "../../src/backend/mockBackend";
import type { GuideDocument, StepItem } from "../../src/types";

const VPN = "guide-vpn-001";
const BUG = "guide-bug-002";

afterEach(() => {
  vi.useRealTimers();
});

function exportWithToken(mock: MockBackend, guideId: string, token: string, format = "pdf") {
  return mock.exportGuide({
    guideId,
    format,
    outputPath: "",
    options: { includeCheckboxes: false },
    privacyCheckToken: token,
  });
}

describe("MockBackend library", () => {
  it("lists the samples newest first with their step counts and folders", async () => {
    const list = await new MockBackend().listGuides();
    expect(list.map((g) => [g.guideId, g.stepCount, g.folder])).toEqual([
      [VPN, 2, "一般手順書"],
      [BUG, 1, "障害報告"],
    ]);
  });

  it("filters by folder and tag, and sorts by the chosen field", async () => {
    const mock = new MockBackend();
    expect((await mock.listGuides({ folder: "障害報告" })).map((g) => g.guideId)).toEqual([BUG]);
    expect((await mock.listGuides({ folder: "all", tag: "VPN" })).map((g) => g.guideId)).toEqual([VPN]);
    // The bug report was created later but updated earlier than the VPN guide.
    expect((await mock.listGuides({ sortBy: "createdAt" })).map((g) => g.guideId)).toEqual([BUG, VPN]);
  });

  it("hands out copies: changing a fetched guide changes nothing stored", async () => {
    const mock = new MockBackend();
    const guide = await mock.getGuide(VPN);
    guide.metadata.tags.push("changed");
    expect((await mock.getGuide(VPN)).metadata.tags).not.toContain("changed");
  });

  it("names the unknown id when getGuide fails", async () => {
    await expect(new MockBackend().getGuide("guide-x")).rejects.toThrow(/^ガイドが見つかりません: guide-x$/);
  });

  it("keeps the twenty newest revisions, newest first, and restores one", async () => {
    const mock = new MockBackend();
    const guide = await mock.getGuide(VPN);
    for (let n = 1; n <= 21; n++) {
      guide.metadata.author = `author ${n}`;
      await mock.saveGuide(guide);
    }
    const revisions = await mock.listGuideRevisions(VPN);
    expect(revisions).toHaveLength(20);
    expect(revisions[0].revisionId).toMatch(/^rev-\d+-20$/);
    const newest = await mock.restoreGuideRevision(VPN, revisions[0].revisionId);
    expect(newest.metadata.author).toBe("author 20");
    await expect(mock.restoreGuideRevision(VPN, "rev-none")).rejects.toThrow("指定された履歴が見つかりません");
  });

  it("searches titles, tags and item texts case-insensitively; a blank query lists everything", async () => {
    const mock = new MockBackend();
    expect((await mock.searchGuides("  corporate vpn ")).map((g) => g.guideId)).toEqual([VPN]);
    expect((await mock.searchGuides("ポータル")).map((g) => g.guideId)).toEqual([BUG]);
    expect((await mock.searchGuides("msedge")).map((g) => g.guideId)).toEqual([BUG]);
    expect(await mock.searchGuides(" ")).toHaveLength(2);
  });

  it("creates guides for imports with the titles their paths give", async () => {
    const mock = new MockBackend();
    const cases: [Promise<GuideDocument>, string, string][] = [
      [mock.importZvaleFile("C:\\share\\vpn.zvale"), "取り込み: vpn.zvale", "how_to"],
      [mock.importZvaleFile("dir/"), "取り込み: guide", "how_to"],
      [mock.importImageFolder("/pics", "", "en-US"), "画像フォルダ (/pics)", "how_to"],
      [mock.importPsrArchive("/tmp/rec.zip", "ja-JP"), "PSR取り込み: rec.zip", "problem_report"],
    ];
    for (const [created, title, mode] of cases) {
      const guide = await created;
      expect(guide.metadata.title[guide.sourceLanguage]).toBe(title);
      expect(guide.mode).toBe(mode);
      expect(guide.guideId).toMatch(/^guide-[0-9a-z]{8}$/);
    }
    expect(await mock.listGuides()).toHaveLength(6);
  });
});

describe("MockBackend privacy", () => {
  it("labels finding rows by step number, also in branch cases and sub-steps", () => {
    const step = (id: string, findingId: string): StepItem =>
      ({
        type: "step",
        id,
        captures: [
          { id: `cap-${id}`, privacyFindings: [{ id: findingId, kind: "email", rect: {}, status: "pending" }] },
        ],
      }) as unknown as StepItem;
    const parent = { ...step("a", "f1"), subSteps: [step("a1", "f2")] };
    const guide = {
      items: [
        parent,
        { type: "branch", id: "b", title: {}, cases: [{ id: "c", condition: {}, items: [step("b1", "f3")] }] },
      ],
    } as unknown as GuideDocument;
    expect(collectFindingRows(guide).map((row) => [row.findingId, row.stepLabel])).toEqual([
      ["f1", "ステップ 1"],
      ["f2", "ステップ 1.1"],
      ["f3", "ステップ 2"],
    ]);
  });

  it("refuses a token while a finding is pending unless warnings are acknowledged", async () => {
    const mock = new MockBackend();
    await expect(mock.issuePrivacyCheckToken(VPN, false)).rejects.toThrow(
      "UNRESOLVED_PRIVACY_FINDINGS: 未処理の個人情報候補が残っています。",
    );
    const { token } = await mock.issuePrivacyCheckToken(VPN, true);
    expect(token).toMatch(/^prv-guide-vpn-001-[0-9a-z]{8}$/);
  });

  it("masks a finding once however often it is asked", async () => {
    const mock = new MockBackend();
    await mock.applyPrivacyMask(VPN, "cap-vpn-1", ["pf-vpn-1", "unknown"]);
    const capture = await mock.applyPrivacyMask(VPN, "cap-vpn-1", ["pf-vpn-1"]);
    expect(capture.annotations.filter((a) => a.kind === "redact")).toEqual([
      {
        id: "ann-mask-pf-vpn-1",
        kind: "redact",
        source: "pii_ocr",
        geometry: { shape: "rect", x: 76, y: 168, w: 220, h: 28 },
        style: { method: "mosaic" },
        text: null,
      },
    ]);
    expect(capture.privacyFindings[0]).toMatchObject({ status: "masked", annotationId: "ann-mask-pf-vpn-1" });
    await expect(mock.issuePrivacyCheckToken(VPN, false)).resolves.toBeDefined();
    await expect(mock.applyPrivacyMask(VPN, "cap-none", [])).rejects.toThrow("キャプチャが見つかりません");
  });

  it("checks export tokens in order: missing, unknown, other guide, expired", async () => {
    vi.useFakeTimers({ now: Date.parse("2026-11-28T12:00:00Z") });
    const mock = new MockBackend();
    const { token: bugToken } = await mock.issuePrivacyCheckToken(BUG, false);
    const { token: vpnToken, expiresAt } = await mock.issuePrivacyCheckToken(VPN, true);
    expect(expiresAt).toBe("2026-11-28T12:10:00.000Z");

    await expect(exportWithToken(mock, VPN, "  ")).rejects.toThrow(/^PRIVACY_CHECK_REQUIRED: /);
    await expect(exportWithToken(mock, VPN, "prv-forged")).rejects.toThrow(/^INVALID_PRIVACY_TOKEN: /);
    await expect(exportWithToken(mock, VPN, bugToken)).rejects.toThrow(/^TOKEN_GUIDE_MISMATCH: /);
    await expect(exportWithToken(mock, VPN, vpnToken)).resolves.toEqual({
      outputPath: "Zentrovale_guide-vpn-001.pdf",
      fileSizeBytes: 128400,
    });
    await expect(
      mock.copyStepsToClipboard({ guideId: VPN, stepIds: [], format: "html", privacyCheckToken: vpnToken }),
    ).resolves.toEqual({ copied: true });

    vi.setSystemTime(Date.parse("2026-11-28T12:10:00.001Z"));
    await expect(exportWithToken(mock, VPN, vpnToken)).rejects.toThrow(/^PRIVACY_TOKEN_EXPIRED: /);
    await expect(exportWithToken(mock, VPN, vpnToken)).rejects.toThrow(/^INVALID_PRIVACY_TOKEN: /);
  });

  it("escapes the text of its stand-in QR picture", async () => {
    const { svg } = await new MockBackend().generateOfflineQrSvg('<b>&"x"</b> and more text');
    expect(svg).toContain(">&#60;b&#62;&#38;&#34;x&#34;&#60;/b&#62; an</text>");
  });
});

describe("MockBackend recording and captures", () => {
  it("pauses and stops while idle with the fixed answers", async () => {
    const mock = new MockBackend();
    expect(await mock.pauseRecording()).toEqual({
      state: "paused",
      guideId: null,
      mode: null,
      elapsedSeconds: 0,
      stepCount: 0,
    });
    expect(await mock.stopRecording()).toEqual({ guideId: VPN, recordedSteps: 1 });
  });

  it("starts on a guide with its top-level item count and returns to idle on stop", async () => {
    const mock = new MockBackend();
    const scope = { kind: "full_screen", displayId: "display-1" } as const;
    expect(await mock.startRecording(VPN, scope, "how_to")).toMatchObject({
      state: "recording",
      guideId: VPN,
      stepCount: 3,
    });
    expect(await mock.stopRecording()).toEqual({ guideId: VPN, recordedSteps: 1 });
    expect((await mock.resumeRecording()).guideId).toBeNull();
  });

  it("retakes a top-level step's capture, keeping annotations only when asked", async () => {
    const mock = new MockBackend();
    const scope = { kind: "full_screen", displayId: "display-1" } as const;
    const request = { guideId: VPN, stepId: "step-vpn-1", captureId: "cap-vpn-1", scope, keepAnnotations: true };
    expect((await mock.retakeStepCapture(request)).captures[0].annotations).toHaveLength(2);
    const step = await mock.retakeStepCapture({ ...request, keepAnnotations: false });
    expect(step.captures[0]).toMatchObject({ imageFile: "images/sample-step-2.png", annotations: [] });
    await expect(mock.retakeStepCapture({ ...request, stepId: "sec-vpn-1" })).rejects.toThrow(
      "ステップが見つかりません",
    );
    await expect(mock.retakeStepCapture({ ...request, captureId: "x" })).rejects.toThrow("画像が見つかりません");
  });

  it("serves sample pictures by name and the first one for any other name", async () => {
    const mock = new MockBackend();
    const first = await mock.loadImageUrl("images/sample-step-1.png");
    expect(first).toMatch(/^data:image\/svg\+xml;charset=utf-8,/);
    expect(decodeURIComponent(first)).toContain("VPN を追加");
    expect(await mock.loadImageUrl("images/sample-bug-1.png")).not.toBe(first);
    expect(await mock.loadImageUrl("images/none.png")).toBe(first);
  });

  it("starts initialized, so the first-run dialog is never needed", async () => {
    expect((await new MockBackend().getAppInitState()).initialized).toBe(true);
  });
});
