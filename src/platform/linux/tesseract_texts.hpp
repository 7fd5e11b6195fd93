#pragma once
// Descriptions of Tesseract failures and where its language data is looked for.

#include <array>
#include <string_view>

namespace zv::platform::tesseract_texts {

// Tesseract's own variable for its data folder, and the folder of the packaged data otherwise.
inline constexpr std::string_view kDataDirVariable = "TESSDATA_PREFIX";
inline constexpr std::string_view kPackagedDataDir = "/usr/share/tesseract-ocr/5/tessdata";
inline constexpr std::string_view kDataFileSuffix = ".traineddata";

// Locale language (ISO 639-1) to Tesseract language name. Chinese is chosen by region below.
struct LocaleLanguage {
    std::string_view locale;
    std::string_view tesseract;
};
inline constexpr std::array<LocaleLanguage, 26> kLocaleLanguages{{
    {"ja", "jpn"}, {"en", "eng"}, {"de", "deu"}, {"fr", "fra"}, {"es", "spa"}, {"it", "ita"}, {"pt", "por"},
    {"nl", "nld"}, {"pl", "pol"}, {"cs", "ces"}, {"ro", "ron"}, {"da", "dan"}, {"sv", "swe"}, {"nb", "nor"},
    {"no", "nor"}, {"nn", "nor"}, {"fi", "fin"}, {"uk", "ukr"}, {"tr", "tur"}, {"ko", "kor"}, {"th", "tha"},
    {"vi", "vie"}, {"id", "ind"}, {"ar", "ara"}, {"he", "heb"}, {"iw", "heb"},
}};
inline constexpr std::string_view kChineseLocale = "zh";
inline constexpr std::array<std::string_view, 3> kTraditionalChineseRegions = {"TW", "HK", "MO"};
inline constexpr std::string_view kSimplifiedChinese = "chi_sim";
inline constexpr std::string_view kTraditionalChinese = "chi_tra";
inline constexpr std::string_view kJapanese = "jpn";
inline constexpr std::string_view kEnglish = "eng";
inline constexpr std::string_view kLanguageJoiner = "+";

// The locale variables: a colon-separated list of preferences, then the locale in priority order.
inline constexpr std::string_view kLanguageListVariable = "LANGUAGE";
inline constexpr std::array<std::string_view, 3> kLocaleVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Tesseract writes its diagnostics here rather than onto the program's error output.
inline constexpr const char* kDebugFileVariable = "debug_file";
inline constexpr const char* kDiscardedOutput = "/dev/null";
// Whether the recogniser keeps the likely characters at each place of a line besides the best:
// off, or taken from the network's outputs as it decodes them.
inline constexpr const char* kChoiceModeVariable = "lstm_choice_mode";
inline constexpr const char* kChoicesOff = "0";
inline constexpr const char* kChoicesWhileDecoding = "2";

inline constexpr std::string_view kNoLanguageData = "no language data of the locale's languages in ";
inline constexpr std::string_view kInitFailed = "Tesseract could not load the language data ";
inline constexpr std::string_view kPictureSizeMismatch = "the pixel buffer does not match the picture size";
inline constexpr std::string_view kPictureTooLarge = "the picture is too large for Tesseract";
inline constexpr std::string_view kRecognizeFailed = "Tesseract recognition failed";
inline constexpr std::string_view kNotReady = "no Tesseract engine is loaded and free";

}  // namespace zv::platform::tesseract_texts
