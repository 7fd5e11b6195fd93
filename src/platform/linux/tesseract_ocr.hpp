#pragma once
// Text recognition with Tesseract 5, in the languages of the user's locale whose data is installed.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/environment.hpp"
#include "platform/ocr_engine.hpp"

namespace tesseract {
class TessBaseAPI;
}

namespace zv::platform {

// Tesseract's language names for the locale, in the order Tesseract tries them: English, then the
// languages of LANGUAGE, then that of LC_ALL, LC_MESSAGES or LANG (the first one set); Japanese
// when the locale names no other known language ("C", "POSIX", unset). English leads because the
// models of other scripts misread Latin letters, digits and "@", which the privacy scan depends on;
// words English reads badly are retried in the other languages.
std::vector<std::string> ocr_languages_for_locale(const Environment& environment);

// Loading language data takes long (Japanese most of all), so loaded engines are kept in a pool
// for the life of the object: a call takes a free one, and loads another only when every engine
// is busy (one Tesseract engine reads one picture at a time). PerCall builds a new engine for each
// call. Either way one TesseractOcr may be used from any number of threads at once. Text read as
// Latin only is read with English alone, by engines of its own.
enum class EngineReuse { Pooled, PerCall };

class TesseractOcr final : public OcrEngine {
public:
    explicit TesseractOcr(const Environment& environment, EngineReuse reuse = EngineReuse::Pooled);
    // Waits for a load that prepare() started.
    ~TesseractOcr() override;
    TesseractOcr(const TesseractOcr&) = delete;
    TesseractOcr& operator=(const TesseractOcr&) = delete;

    // Loads the first engine on a thread of its own; nothing when an engine is loaded or loading.
    void prepare() override;
    Result<std::vector<OcrTextLine>, OcrError> recognize(const OcrPicture& picture,
                                                         const OcrOptions& options = {}) override;

    // "jpn+eng" and the like; empty when no wanted language is installed.
    const std::string& languages() const { return all_.languages; }

private:
    using Engine = std::unique_ptr<tesseract::TessBaseAPI>;
    class Lease;

    // The loaded engines of one set of languages, and the loads of them under way.
    struct Pool {
        std::string languages;
        std::vector<Engine> idle;
        int loading = 0;  // loads under way; each ends with an idle engine or a failure
        int waiting = 0;  // callers waiting for one of those loads
    };

    Pool& pool_for(const OcrOptions& options);
    Result<Lease, OcrError> lease(Pool& pool, bool only_if_ready);
    void give_back(Pool& pool, Engine engine);

    std::string data_dir_;
    EngineReuse reuse_;

    std::mutex mutex_;
    std::condition_variable changed_;
    Pool all_;    // every language of the locale
    Pool latin_;  // English alone, for Latin text; every language when English is not installed
    std::thread preparer_;
};

}  // namespace zv::platform
