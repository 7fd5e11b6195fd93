#pragma once
// Text recognition with Tesseract 5, in the languages of the user's locale whose data is installed.

#include <string>
#include <vector>

#include "platform/environment.hpp"
#include "platform/ocr_engine.hpp"

namespace zv::platform {

// Tesseract's language names for the locale, in the order Tesseract tries them: English, then the
// languages of LANGUAGE, then that of LC_ALL, LC_MESSAGES or LANG (the first one set); Japanese
// when the locale names no other known language ("C", "POSIX", unset). English leads because the
// models of other scripts misread Latin letters, digits and "@", which the privacy scan depends on;
// words English reads badly are retried in the other languages.
std::vector<std::string> ocr_languages_for_locale(const Environment& environment);

// Loading language data takes long (Japanese most of all), so an engine is kept per thread and
// reused for every call on that thread; PerCall builds a new one each time. Either way one
// TesseractOcr may be used from any number of threads at once.
enum class EngineReuse { PerThread, PerCall };

class TesseractOcr final : public OcrEngine {
public:
    explicit TesseractOcr(const Environment& environment, EngineReuse reuse = EngineReuse::PerThread);

    Result<std::vector<OcrTextLine>, OcrError> recognize(const OcrPicture& picture) override;

    // "jpn+eng" and the like; empty when no wanted language is installed.
    const std::string& languages() const { return languages_; }

private:
    std::string data_dir_;
    std::string languages_;
    EngineReuse reuse_;
};

}  // namespace zv::platform
