// The languages in which guides can be written.

export interface GuideLanguage {
  code: string;
  label: string;
  rtl: boolean;
  ocrWarning?: string;
}

export const guideLanguages: readonly GuideLanguage[] = [
  { code: "ja-JP", label: "日本語 (ja-JP)", rtl: false },
  { code: "en-US", label: "English (en-US)", rtl: false },
  { code: "de-DE", label: "Deutsch (de-DE)", rtl: false },
  { code: "fr-FR", label: "Français (fr-FR)", rtl: false },
  { code: "es-ES", label: "Español (es-ES)", rtl: false },
  { code: "it-IT", label: "Italiano (it-IT)", rtl: false },
  { code: "pt-BR", label: "Português (pt-BR)", rtl: false },
  { code: "nl-NL", label: "Nederlands (nl-NL)", rtl: false },
  { code: "pl-PL", label: "Polski (pl-PL)", rtl: false },
  { code: "cs-CZ", label: "Čeština (cs-CZ)", rtl: false },
  { code: "ro-RO", label: "Română (ro-RO)", rtl: false },
  { code: "da-DK", label: "Dansk (da-DK)", rtl: false },
  { code: "sv-SE", label: "Svenska (sv-SE)", rtl: false },
  { code: "nb-NO", label: "Norsk (nb-NO)", rtl: false },
  { code: "fi-FI", label: "Suomi (fi-FI)", rtl: false },
  { code: "uk-UA", label: "Українська (uk-UA)", rtl: false },
  { code: "tr-TR", label: "Türkçe (tr-TR)", rtl: false },
  { code: "ko-KR", label: "한국어 (ko-KR)", rtl: false },
  { code: "zh-CN", label: "简体中文 (zh-CN)", rtl: false },
  { code: "zh-TW", label: "繁體中文 (zh-TW)", rtl: false },
  {
    code: "th-TH",
    label: "ไทย (th-TH)",
    rtl: false,
    ocrWarning: "Windows標準OCRはタイ語に未対応の場合があります",
  },
  { code: "vi-VN", label: "Tiếng Việt (vi-VN)", rtl: false },
  { code: "id-ID", label: "Bahasa Indonesia (id-ID)", rtl: false },
  { code: "ar-SA", label: "العربية (ar-SA)", rtl: true },
  { code: "he-IL", label: "עברית (he-IL)", rtl: true },
];

/** Right to left by the language's two leading letters, whatever their case. */
export function isRtlLanguage(code: string): boolean {
  const lower = code.toLowerCase();
  return lower.startsWith("ar") || lower.startsWith("he");
}
