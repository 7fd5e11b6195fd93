// @vitest-environment jsdom
// The privacy check and export dialogs, rendered in jsdom against the real back end of the web test
// host, with a stand-in for the application root's part: it runs the back-end calls behind each
// callback and names the output file as the root does.
import { connectBridge } from "./nodeBridge";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { backend } from "../src/backend";
import { ExportDialog } from "../src/export/ExportDialog";
import { defaultExportFileName } from "../src/exportFormats";
import { PrivacyCheckDialog } from "../src/privacy/PrivacyCheckDialog";
import type { EnforcedPolicy, GuideDocument, PrivacyScanResult, StepItem } from "../src/types";
import { button, cleanup, click, dialog, field, render, type, waitFor } from "../tests/unit/dom";
import { runTool } from "../tests/tools";
import { useComponentHost } from "./harness";
import { textPictureFolder } from "./textPicture";

const fixture = useComponentHost(connectBridge);
afterEach(cleanup);

const EXPORT_DIALOG = "手順書の出力";
const EMAIL = "taro.yamada@example.com";

/** A guide imported from a folder holding one picture that shows an e-mail address. */
async function importGuideWithEmail(): Promise<GuideDocument> {
  const folder = await textPictureFolder(fixture.profile.root, `pictures-${Date.now()}`, EMAIL);
  return backend.importImageFolder(folder, "メール設定", "ja-JP");
}

// The root's part of the export dialog: it holds the token and names the output file.
function ExportRoot({ guide, token, policy }: { guide: GuideDocument; token: string; policy: EnforcedPolicy }) {
  const [open, setOpen] = useState(true);
  if (!open) return null;
  return (
    <ExportDialog
      initialAuthor={guide.metadata.author}
      isProblemReport={guide.mode === "problem_report"}
      blockedFormats={policy.blockedExportFormats}
      disableEventLogCollection={policy.disableEventLogCollection}
      onExecuteExport={async (format, options) => {
        const result = await backend.exportGuide({
          guideId: guide.guideId,
          format,
          outputPath: defaultExportFileName(guide.guideId, format),
          options,
          privacyCheckToken: token,
        });
        return result.outputPath;
      }}
      onCopyRichHtml={() => Promise.resolve()}
      onClose={() => setOpen(false)}
    />
  );
}

// The root's part of the privacy check: each action is followed by a reload and a fresh scan; the
// confirmation's token replaces the dialog by the export dialog.
function PrivacyRoot({
  guide,
  initial,
  policy,
}: {
  guide: GuideDocument;
  initial: PrivacyScanResult;
  policy: EnforcedPolicy;
}) {
  const [scan, setScan] = useState(initial);
  const [token, setToken] = useState<string | null>(null);
  const rescan = async () => {
    await backend.getGuide(guide.guideId);
    setScan(await backend.scanGuidePrivacy(guide.guideId));
  };
  if (token !== null) return <ExportRoot guide={guide} token={token} policy={policy} />;
  return (
    <PrivacyCheckDialog
      scanResult={scan}
      scanning={false}
      onMaskFindings={async (captureId, ids) => {
        await backend.applyPrivacyMask(guide.guideId, captureId, ids);
        await rescan();
      }}
      onIgnoreFinding={async (captureId, id) => {
        await backend.ignorePrivacyFinding(guide.guideId, captureId, id);
        await rescan();
      }}
      onConfirmAndContinue={() =>
        backend.issuePrivacyCheckToken(guide.guideId, true).then(
          (result) => setToken(result.token),
          () => undefined,
        )
      }
      onCancel={() => {}}
    />
  );
}

async function openExport(guide: GuideDocument) {
  const { token } = await backend.issuePrivacyCheckToken(guide.guideId, true);
  render(<ExportRoot guide={guide} token={token} policy={await backend.getEnforcedPolicy()} />);
}

const firstCapture = (guide: GuideDocument) => (guide.items[0] as StepItem).captures[0];
const tab = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="tab"]')].find((t) => t.textContent === label)!;
const formatButton = (label: string) =>
  [...dialog(EXPORT_DIALOG)!.querySelectorAll<HTMLButtonElement>(".grid button")].find(
    (b) => b.firstChild?.textContent === label,
  )!;
const shownPath = () =>
  dialog(EXPORT_DIALOG)?.querySelector('[role="status"]')?.textContent?.replace("出力しました: ", "");
const shownFailure = () => dialog(EXPORT_DIALOG)?.querySelector('[role="alert"]')?.textContent;

/** Saves and waits for the green line, or fails with the red one. */
async function saveAndWait(): Promise<string> {
  click(button("ファイルとして保存する"));
  const outcome = await waitFor(() => shownPath() ?? (shownFailure() ? `FAILED ${shownFailure()}` : null));
  expect(outcome).not.toMatch(/^FAILED/);
  return outcome;
}

describe("privacy check against the real back end", () => {
  it("finds the e-mail address, masks it in the stored picture, and its token lets XLSX and JSON export", async () => {
    // The text recognition reads the address drawn in the picture, with the word's place.
    await fixture.host.control("ocr", {
      lines: [{ text: EMAIL, words: [{ text: EMAIL, x: 20, y: 62, width: 340, height: 36 }] }],
    });
    const guide = await importGuideWithEmail();
    const before = firstCapture(await backend.getGuide(guide.guideId));
    render(
      <PrivacyRoot
        guide={guide}
        initial={await backend.scanGuidePrivacy(guide.guideId)}
        policy={await backend.getEnforcedPolicy()}
      />,
    );
    const privacy = () => dialog("出力前のプライバシーチェック");
    const row = () => privacy()?.querySelector("tbody tr")?.textContent;
    expect(row()).toMatch(/メールアドレス未処理ぼかす問題なし$/);
    await expect(backend.issuePrivacyCheckToken(guide.guideId, true)).rejects.toMatch(/^UNRESOLVED_PRIVACY_FINDINGS: /);

    click(button("ぼかす"));
    await waitFor(() => row()?.includes("ぼかし済み") || null);
    const capture = firstCapture(await backend.getGuide(guide.guideId));
    expect(capture.privacyFindings.map((f) => f.status)).toEqual(["masked"]);
    expect(capture.annotations.some((a) => a.kind === "redact")).toBe(true);
    expect(capture.sha256).not.toBe(before.sha256);

    click(field("画像の中に隠したい個人情報が残っていないことを目視で確認しました"));
    click(button("確認完了・出力へ進む"));
    await waitFor(() => dialog(EXPORT_DIALOG));
    expect(privacy()).toBeNull();
    const xlsx = await saveAndWait();
    expect(existsSync(xlsx)).toBe(true);
    click(tab("その他"));
    click(formatButton("JSON (.json)"));
    const json = await saveAndWait();
    expect(JSON.parse(readFileSync(json, "utf8")).items[0].captures[0].privacyFindings[0].status).toBe("masked");
    await fixture.host.control("ocr", { lines: [] });
  });
});

describe("export dialog against the real back end", () => {
  it("exports XLSX and JSON with the token; the files exist and the dialog shows their paths", async () => {
    const guide = await importGuideWithEmail();
    await openExport(guide);
    const xlsx = await saveAndWait();
    expect(xlsx).toBe(
      join(fixture.profile.home, "Documents", "Zentrovale_Exports", `Zentrovale_${guide.guideId}.xlsx`),
    );
    expect(await runTool("zipinfo", ["-1", xlsx])).toContain("xl/workbook.xml");

    click(tab("その他"));
    click(formatButton("JSON (.json)"));
    const json = await saveAndWait();
    expect(json.endsWith("guide.json")).toBe(true);
    expect(JSON.parse(readFileSync(json, "utf8")).guideId).toBe(guide.guideId);
  });

  it("a policy blocking PDF disables it in the dialog, and the back end refuses it too", async () => {
    fixture.profile.setMachinePolicy({ BlockedExportFormats: "pdf, gif" });
    try {
      const guide = await importGuideWithEmail();
      await openExport(guide);
      expect(formatButton("PDF (.pdf)").disabled).toBe(true);
      expect(formatButton("PDF (.pdf)").textContent).toContain("管理者設定により禁止");
      const { token } = await backend.issuePrivacyCheckToken(guide.guideId, true);
      const refused = backend.exportGuide({
        guideId: guide.guideId,
        format: "pdf",
        outputPath: defaultExportFileName(guide.guideId, "pdf"),
        options: { includeCheckboxes: false },
        privacyCheckToken: token,
      });
      await expect(refused).rejects.toBe("管理者ポリシーによりこの出力形式は禁止されています");
      expect(
        existsSync(join(fixture.profile.home, "Documents", "Zentrovale_Exports", `Zentrovale_${guide.guideId}.pdf`)),
      ).toBe(false);
      // On the image tab the first allowed format is chosen.
      click(tab("画像"));
      expect(dialog(EXPORT_DIALOG)!.querySelector('.grid button[aria-pressed="true"] span')!.textContent).toBe(
        "PNG 画像一式",
      );
    } finally {
      fixture.profile.setMachinePolicy({});
    }
  });

  it("an encrypted shared package opens with 7zz only with its password", async () => {
    const guide = await importGuideWithEmail();
    await openExport(guide);
    click(tab("管理"));
    click(formatButton("共有ファイル (.zvale)"));
    const password = "秘密 pass-42";
    type(field("保護パスワード（任意）"), password);
    const zvale = await saveAndWait();
    expect(zvale.endsWith(`Zentrovale_${guide.guideId}.zvale`)).toBe(true);
    const listing = await runTool("7zz", ["l", "-slt", `-p${password}`, zvale]);
    expect(listing).toContain("Path = guide.json");
    expect(listing).toMatch(/Method = AES-256/);
    await expect(runTool("7zz", ["t", "-pwrong", zvale])).rejects.toThrow();
    const extracted = await runTool("7zz", ["x", "-so", `-p${password}`, zvale, "guide.json"]);
    expect(JSON.parse(extracted).guideId).toBe(guide.guideId);
  });
});
