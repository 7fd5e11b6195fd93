// Sample data of the demonstration back end: three generated pictures and two guides.
import type {
  AnnotationItem,
  AppSettings,
  CaptureItem,
  EnforcedPolicy,
  GuideDocument,
  StepItem,
  SystemContext,
  TargetInfo,
} from "../types";

/** The SHA-256 written into sample captures and into captures made from single shots. */
export const PLACEHOLDER_SHA256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

interface SamplePicture {
  imageFile: string;
  title: string;
  description: string;
  buttonLabel: string;
  buttonColor: string;
}

const SAMPLE_PICTURES: readonly SamplePicture[] = [
  {
    imageFile: "images/sample-step-1.png",
    title: "Windows 設定 - ネットワークとインターネット",
    description: "社内のVPNに接続するための設定画面を開きます。",
    buttonLabel: "VPN を追加",
    buttonColor: "#2563EB",
  },
  {
    imageFile: "images/sample-step-2.png",
    title: "VPN 接続の追加",
    description: "接続名とサーバー名を入力して保存します。",
    buttonLabel: "保存",
    buttonColor: "#16A34A",
  },
  {
    imageFile: "images/sample-bug-1.png",
    title: "社内ポータル - ログインエラー",
    description: "社員番号を入れてログインを押すとエラーが表示されます。",
    buttonLabel: "再試行",
    buttonColor: "#DC2626",
  },
];

/** A 960 x 540 drawing of a sample settings window as an SVG data URL. The texts are fixed samples
 *  and go into the SVG as they are. */
export function makeSamplePicture(picture: SamplePicture): string {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="960" height="540" viewBox="0 0 960 540">` +
    `<rect width="960" height="540" fill="#f1f5f9"/>` +
    `<rect x="40" y="36" width="880" height="468" rx="12" fill="#ffffff" stroke="#cbd5e1" stroke-width="2"/>` +
    `<rect x="40" y="36" width="880" height="48" rx="12" fill="#e2e8f0"/>` +
    `<text x="68" y="66" font-family="sans-serif" font-size="18" font-weight="bold" fill="#0f172a">${picture.title}</text>` +
    `<text x="68" y="126" font-family="sans-serif" font-size="16" fill="#475569">${picture.description}</text>` +
    `<rect x="68" y="160" width="420" height="42" rx="6" fill="#f8fafc" stroke="#94a3b8"/>` +
    `<text x="82" y="187" font-family="sans-serif" font-size="14" fill="#64748b">連絡先メール欄（サンプル表示）</text>` +
    `<rect x="68" y="250" width="160" height="44" rx="8" fill="${picture.buttonColor}"/>` +
    `<text x="148" y="278" font-family="sans-serif" font-size="15" font-weight="bold" fill="#ffffff" text-anchor="middle">${picture.buttonLabel}</text>` +
    `</svg>`;
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

/** The pictures by image file name; the first one stands in for any name the map does not hold. */
export function samplePictures(): Map<string, string> {
  return new Map(SAMPLE_PICTURES.map((picture) => [picture.imageFile, makeSamplePicture(picture)]));
}

export const FALLBACK_PICTURE_FILE = SAMPLE_PICTURES[0].imageFile;

export function startingSettings(): AppSettings {
  return {
    uiLanguage: "ja-JP",
    guideLanguage: "ja-JP",
    hotkeyToggleRecord: "Ctrl+Alt+R",
    hotkeyPauseResume: "Ctrl+Alt+P",
    hotkeySingleShot: "Ctrl+Alt+S",
    captureAfterAction: false,
    autoHighlightUia: true,
    excludedApps: ["1Password.exe", "Bitwarden.exe", "KeePass.exe"],
    excludedAppMode: "blackout",
    blurAllInputs: false,
    requirePrivacyCheckBeforeExport: true,
    hideDesktopIconsWhileRecording: false,
  };
}

export function samplePolicy(): EnforcedPolicy {
  return {
    forceAutoBlur: false,
    forcePrivacyCheckBeforeExport: true,
    blockedExportFormats: [],
    forbidUnencryptedZvale: false,
    maxStepsPerSession: 500,
    enforcedExcludedApps: [],
    disableUrlScheme: false,
    disableEventLogCollection: false,
    disablePortableMode: false,
  };
}

const HIGHLIGHT_COLOR = "#EF4444";
const BUTTON_POINT = { x: 148, y: 272 };
const BUTTON_BOX = { shape: "rect", x: 64, y: 246, w: 168, h: 52 } as const;

function highlightBox(id: string): AnnotationItem {
  return {
    id,
    kind: "box",
    source: "auto_uia",
    geometry: BUTTON_BOX,
    style: { color: HIGHLIGHT_COLOR, strokeWidth: 3 },
    text: null,
  };
}

function sampleCapture(id: string, imageFile: string, extra: Partial<CaptureItem> = {}): CaptureItem {
  return {
    id,
    imageFile,
    sha256: PLACEHOLDER_SHA256,
    timing: "before_action",
    displayId: "display-1",
    width: 960,
    height: 540,
    crop: null,
    cutouts: [],
    frameStyle: null,
    annotations: [],
    privacyFindings: [],
    ...extra,
  };
}

function buttonTarget(processName: string, appVersion: string, windowTitle: string, controlName: string): TargetInfo {
  return { processName, appVersion, windowTitle, controlName, controlType: "Button", uiaAvailable: true };
}

function clickStep(
  id: string,
  timestamp: string,
  target: TargetInfo,
  text: StepItem["text"],
  captures: CaptureItem[],
  notes: StepItem["notes"] = [],
): StepItem {
  return {
    type: "step",
    id,
    action: { type: "left_click", timestamp, keys: null, point: BUTTON_POINT, endPoint: null },
    target,
    text,
    expectedResult: null,
    notes,
    captures,
    subSteps: [],
  };
}

/** A machine with one 960 x 540 display, as the samples and the guides made here describe it. */
export function sampleSystemContext(osVersion: string, cpu: string, ramGb: number, scale: number): SystemContext {
  return {
    osVersion,
    cpu,
    ramGb,
    displays: [{ id: "display-1", x: 0, y: 0, width: 960, height: 540, scale, primary: true }],
  };
}

function vpnGuide(): GuideDocument {
  return {
    schemaVersion: "3.0.0",
    guideId: "guide-vpn-001",
    mode: "how_to",
    sourceLanguage: "ja-JP",
    languages: ["ja-JP", "en-US"],
    metadata: {
      title: { "ja-JP": "社内VPN接続手順書", "en-US": "Corporate VPN Setup Guide" },
      subtitle: {
        "ja-JP": "Windows 11 標準機能での接続方法",
        "en-US": "Connect using Windows 11 built-in VPN",
      },
      author: "情報システム部",
      createdAt: "2026-11-28T09:00:00Z",
      updatedAt: "2026-11-28T10:15:00Z",
      ticketNumber: null,
      brandColor: "#2563EB",
      logoImage: null,
      qrCodeText: "https://intranet.example.local/guides/vpn",
      revisions: [{ version: "1.0", date: "2026-11-28", author: "情報システム部", note: "初版作成" }],
      approvers: [],
      tags: ["VPN", "ネットワーク", "入社時案内"],
    },
    qa: null,
    systemContext: sampleSystemContext("Windows 11 Pro 24H2", "x64 Processor", 16, 1),
    items: [
      { type: "section", id: "sec-vpn-1", title: { "ja-JP": "1. VPN設定画面を開く", "en-US": "1. Open VPN settings" } },
      clickStep(
        "step-vpn-1",
        "2026-11-28T09:01:05.120Z",
        buttonTarget("SystemSettings.exe", "10.0.26100.1", "設定", "VPN を追加"),
        {
          "ja-JP": { instruction: "設定 の [VPN を追加] ボタンをクリックします。", edited: false },
          "en-US": { instruction: "Click the [Add VPN] button in Settings.", edited: false },
        },
        [
          sampleCapture("cap-vpn-1", "images/sample-step-1.png", {
            frameStyle: { preset: "clean_shadow" },
            annotations: [
              highlightBox("ann-vpn-1"),
              {
                id: "ann-vpn-2",
                kind: "badge",
                source: "auto_uia",
                geometry: { shape: "point", x: 64, y: 246 },
                style: { color: HIGHLIGHT_COLOR, number: 1 },
                text: null,
              },
            ],
            privacyFindings: [
              {
                id: "pf-vpn-1",
                kind: "email",
                rect: { x: 76, y: 168, w: 220, h: 28 },
                status: "pending",
                annotationId: null,
              },
            ],
          }),
        ],
        [
          {
            kind: "tip",
            text: {
              "ja-JP": "あらかじめ社内ネットワークの案内資料を手元に用意してください。",
              "en-US": "Prepare your corporate network guide beforehand.",
            },
          },
        ],
      ),
      clickStep(
        "step-vpn-2",
        "2026-11-28T09:02:18.450Z",
        buttonTarget("SystemSettings.exe", "10.0.26100.1", "VPN 接続の追加", "保存"),
        {
          "ja-JP": { instruction: "必要事項を入力したあと、[保存] ボタンをクリックします。", edited: true },
          "en-US": { instruction: "After filling in the details, click [Save].", edited: true },
        },
        [sampleCapture("cap-vpn-2", "images/sample-step-2.png", { annotations: [highlightBox("ann-vpn-3")] })],
      ),
    ],
  };
}

function bugReportGuide(): GuideDocument {
  return {
    schemaVersion: "3.0.0",
    guideId: "guide-bug-002",
    mode: "problem_report",
    sourceLanguage: "ja-JP",
    languages: ["ja-JP"],
    metadata: {
      title: { "ja-JP": "社内ポータル ログインエラー報告" },
      subtitle: { "ja-JP": "エラー画面の記録" },
      author: "総務部 佐藤",
      createdAt: "2026-11-28T09:40:00Z",
      updatedAt: "2026-11-28T09:45:00Z",
      ticketNumber: "INC-2026-0412",
      brandColor: "#DC2626",
      logoImage: null,
      qrCodeText: null,
      revisions: [],
      approvers: [],
      tags: ["障害報告", "ポータル"],
    },
    qa: null,
    systemContext: sampleSystemContext("Windows 11 Pro 24H2", "x64 Processor", 8, 1.25),
    items: [
      clickStep(
        "step-bug-1",
        "2026-11-28T09:41:00.000Z",
        buttonTarget("msedge.exe", "130.0.0.0", "社内ポータル", "再試行"),
        { "ja-JP": { instruction: "社内ポータル の [再試行] ボタンをクリックします。", edited: false } },
        [sampleCapture("cap-bug-1", "images/sample-bug-1.png")],
      ),
    ],
  };
}

export function makeSampleGuides(): GuideDocument[] {
  return [vpnGuide(), bugReportGuide()];
}
