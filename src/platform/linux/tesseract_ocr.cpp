#include "platform/linux/tesseract_ocr.hpp"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/linux/tesseract_texts.hpp"

namespace zv::platform {

namespace {

namespace texts = tesseract_texts;

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using TesseractText = std::unique_ptr<char[], TextDeleter>;

// The language of one locale name such as "ja_JP.UTF-8" or "de_DE@euro"; none for "C" and unknowns.
std::optional<std::string_view> tesseract_language(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    if (language == texts::kChineseLocale) {
        const std::size_t underscore = locale.find('_');
        const std::string_view region = underscore == std::string_view::npos ? "" : locale.substr(underscore + 1, 2);
        return std::ranges::find(texts::kTraditionalChineseRegions, region) != texts::kTraditionalChineseRegions.end()
                   ? texts::kTraditionalChinese
                   : texts::kSimplifiedChinese;
    }
    const auto found = std::ranges::find(texts::kLocaleLanguages, language, &texts::LocaleLanguage::locale);
    if (found == texts::kLocaleLanguages.end()) return std::nullopt;
    return found->tesseract;
}

void add_unique(std::vector<std::string>& languages, std::string_view language) {
    if (std::ranges::find(languages, language) == languages.end()) languages.emplace_back(language);
}

std::optional<std::string> current_locale(const Environment& environment) {
    for (const std::string_view name : texts::kLocaleVariables) {
        auto value = environment.variable(name);
        if (value && !value->empty()) return value;
    }
    return std::nullopt;
}

std::filesystem::path data_dir(const Environment& environment) {
    const auto configured = environment.variable(texts::kDataDirVariable);
    return configured && !configured->empty() ? std::filesystem::path(*configured)
                                              : std::filesystem::path(texts::kPackagedDataDir);
}

std::string joined(const std::vector<std::string>& languages) {
    std::string out;
    for (const std::string& language : languages) {
        if (!out.empty()) out.append(texts::kLanguageJoiner);
        out.append(language);
    }
    return out;
}

std::string installed_languages(const std::filesystem::path& dir, const std::vector<std::string>& wanted) {
    std::vector<std::string> installed;
    std::error_code error;
    for (const std::string& language : wanted) {
        if (std::filesystem::is_regular_file(dir / (language + std::string(texts::kDataFileSuffix)), error)) {
            installed.push_back(language);
        }
    }
    return joined(installed);
}

// Tesseract splits its network layers over OpenMP threads that spin while they wait. On a busy
// machine that makes one recognition take minutes instead of a fraction of a second, and one thread
// gives the same text, so parallel regions are not opened at all. The setting belongs to the thread
// that makes it: every thread that loads or runs an engine makes it.
void without_parallel_regions() { omp_set_max_active_levels(0); }

Result<std::unique_ptr<tesseract::TessBaseAPI>, OcrError> new_engine(const std::string& dir,
                                                                     const std::string& languages) {
    without_parallel_regions();
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    api->SetVariable(texts::kDebugFileVariable, texts::kDiscardedOutput);
    if (api->Init(dir.c_str(), languages.c_str(), tesseract::OEM_DEFAULT) != 0) {
        return unexpected(OcrError{OcrStep::Engine, std::string(texts::kInitFailed) + languages});
    }
    return api;
}

std::string line_text(const tesseract::ResultIterator& it) {
    const TesseractText text(it.GetUTF8Text(tesseract::RIL_TEXTLINE));
    std::string_view line = text ? text.get() : "";
    while (line.ends_with('\n')) line.remove_suffix(1);
    return std::string(line);
}

OcrWordBox word_box(const tesseract::ResultIterator& it) {
    const TesseractText text(it.GetUTF8Text(tesseract::RIL_WORD));
    OcrWordBox word{text ? text.get() : "", std::nullopt};
    int left = 0, top = 0, right = 0, bottom = 0;
    if (it.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) {
        word.box = OcrBox{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                          static_cast<float>(bottom - top)};
    }
    return word;
}

// The alternatives of the characters of `word`, the word `it` stands at, leaving `it` at its last
// character. They stop where the characters no longer spell the word's text.
std::vector<OcrAlternative> alternatives_in(tesseract::ResultIterator& it, std::string_view word) {
    std::vector<OcrAlternative> found;
    std::size_t at = 0;
    do {
        const TesseractText character(it.GetUTF8Text(tesseract::RIL_SYMBOL));
        const std::string_view read = character ? character.get() : "";
        if (word.substr(at, read.size()) != read) break;
        tesseract::ChoiceIterator choice(it);
        do {
            const char* other = choice.GetUTF8Text();
            if (other && read != other && choice.Confidence() > 0) {
                found.push_back({at, read.size(), other, choice.Confidence()});
            }
        } while (choice.Next());
        at += read.size();
    } while (!it.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL) && it.Next(tesseract::RIL_SYMBOL));
    return found;
}

std::vector<OcrTextLine> read_lines(tesseract::TessBaseAPI& api, bool with_alternatives) {
    std::vector<OcrTextLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || it->Empty(tesseract::RIL_WORD)) return lines;
    do {
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) lines.push_back({line_text(*it), {}});
        OcrWordBox& word = lines.back().words.emplace_back(word_box(*it));
        if (with_alternatives) word.alternatives = alternatives_in(*it, word.text);
    } while (it->Next(tesseract::RIL_WORD));
    return lines;
}

Result<void, OcrError> check_picture(const OcrPicture& picture) {
    const std::uint64_t row_bytes = std::uint64_t{picture.width} * 4;
    if (row_bytes * picture.height != picture.rgba.size()) {
        return unexpected(OcrError{OcrStep::Buffer, std::string(texts::kPictureSizeMismatch)});
    }
    if (row_bytes > INT_MAX || picture.height > INT_MAX) {
        return unexpected(OcrError{OcrStep::Buffer, std::string(texts::kPictureTooLarge)});
    }
    return {};
}

tesseract::PageSegMode segmentation(TextLayout layout) {
    switch (layout) {
        case TextLayout::single_line: return tesseract::PSM_SINGLE_LINE;
        case TextLayout::screen: return tesseract::PSM_SPARSE_TEXT;
        case TextLayout::page: break;
    }
    return tesseract::PSM_SINGLE_BLOCK;
}

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using OwnedPix = std::unique_ptr<Pix, PixDeleter>;

// Screens draw text of 12 to 16 pixels, too small for Tesseract to read reliably; at one and a half
// times the size it reads as well as at any larger one.
constexpr float kScreenScale = 1.5f;

// The picture in grey, smoothly enlarged by kScreenScale; none when Leptonica cannot hold it.
OwnedPix enlarged_grey(const OcrPicture& picture) {
    const OwnedPix grey(pixCreate(static_cast<int>(picture.width), static_cast<int>(picture.height), 8));
    if (!grey) return nullptr;
    l_uint32* const data = pixGetData(grey.get());
    const int words_per_line = pixGetWpl(grey.get());
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        l_uint32* const line = data + std::size_t{y} * words_per_line;
        const std::uint8_t* p = &picture.rgba[std::size_t{y} * picture.width * 4];
        for (std::uint32_t x = 0; x < picture.width; ++x, p += 4) {
            SET_DATA_BYTE(line, x, (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);  // luma
        }
    }
    return OwnedPix(pixScaleGrayLI(grey.get(), kScreenScale, kScreenScale));
}

// The boxes of words read on the enlarged picture, in the picture's own pixels, each taking in every
// pixel it touches.
void unenlarge(std::vector<OcrTextLine>& lines) {
    for (OcrTextLine& line : lines) {
        for (OcrWordBox& word : line.words) {
            if (!word.box) continue;
            const OcrBox& b = *word.box;
            const float left = std::floor(b.x / kScreenScale), top = std::floor(b.y / kScreenScale);
            word.box = OcrBox{left, top, std::ceil((b.x + b.width) / kScreenScale) - left,
                              std::ceil((b.y + b.height) / kScreenScale) - top};
        }
    }
}

// Hands the picture to Tesseract, which keeps a copy: a screen enlarged, or at its own size when it
// is too large to be enlarged. Whether it was enlarged.
bool set_picture(tesseract::TessBaseAPI& api, const OcrPicture& picture, TextLayout layout) {
    if (layout == TextLayout::screen) {
        if (const OwnedPix larger = enlarged_grey(picture)) {
            api.SetImage(larger.get());
            return true;
        }
    }
    const int width = static_cast<int>(picture.width);
    api.SetImage(picture.rgba.data(), width, static_cast<int>(picture.height), 4, width * 4);
    return false;
}

Result<std::vector<OcrTextLine>, OcrError> recognize_with(tesseract::TessBaseAPI& api, const OcrPicture& picture,
                                                          const OcrOptions& options) {
    without_parallel_regions();
    api.SetPageSegMode(segmentation(options.layout));
    api.SetVariable(texts::kChoiceModeVariable,
                    options.alternatives ? texts::kChoicesWhileDecoding : texts::kChoicesOff);
    const bool enlarged = set_picture(api, picture, options.layout);
    const int status = api.Recognize(nullptr);
    std::vector<OcrTextLine> lines;
    if (status == 0) lines = read_lines(api, options.alternatives);
    api.Clear();  // a reused engine keeps neither the picture nor its results
    if (status != 0) return unexpected(OcrError{OcrStep::Recognize, std::string(texts::kRecognizeFailed)});
    if (enlarged) unenlarge(lines);
    return lines;
}

}  // namespace

std::vector<std::string> ocr_languages_for_locale(const Environment& environment) {
    std::vector<std::string_view> named;
    const std::string list = environment.variable(texts::kLanguageListVariable).value_or("");
    for (std::string_view rest = list; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        if (const auto language = tesseract_language(rest.substr(0, colon))) named.push_back(*language);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    const auto locale = current_locale(environment);
    if (const auto language = locale ? tesseract_language(*locale) : std::nullopt) named.push_back(*language);
    if (named.empty()) named.push_back(texts::kJapanese);

    std::vector<std::string> languages{std::string(texts::kEnglish)};
    for (const std::string_view language : named) add_unique(languages, language);
    return languages;
}

// An engine taken from a pool for one call, returned when the call ends.
class TesseractOcr::Lease {
public:
    Lease(TesseractOcr& owner, Pool& pool, Engine engine) : owner_(&owner), pool_(&pool), engine_(std::move(engine)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
        if (engine_) owner_->give_back(*pool_, std::move(engine_));
    }
    tesseract::TessBaseAPI& operator*() const { return *engine_; }

private:
    TesseractOcr* owner_;
    Pool* pool_;
    Engine engine_;
};

TesseractOcr::TesseractOcr(const Environment& environment, EngineReuse reuse)
    : data_dir_(data_dir(environment).string()), reuse_(reuse) {
    all_.languages = installed_languages(data_dir_, ocr_languages_for_locale(environment));
    latin_.languages = installed_languages(data_dir_, {std::string(texts::kEnglish)});
    if (latin_.languages.empty()) latin_.languages = all_.languages;
}

TesseractOcr::~TesseractOcr() {
    if (preparer_.joinable()) preparer_.join();
}

void TesseractOcr::prepare() {
    if (reuse_ != EngineReuse::Pooled || all_.languages.empty()) return;
    const std::lock_guard lock(mutex_);
    if (!all_.idle.empty() || all_.loading > 0 || preparer_.joinable()) return;
    ++all_.loading;
    try {
        preparer_ = std::thread([this] {
            auto made = new_engine(data_dir_, all_.languages);
            const std::lock_guard lock(mutex_);
            --all_.loading;
            if (made) all_.idle.push_back(std::move(*made));
            changed_.notify_all();
        });
    } catch (const std::system_error&) {
        --all_.loading;  // the first call loads it instead
    }
}

TesseractOcr::Pool& TesseractOcr::pool_for(const OcrOptions& options) { return options.latin_only ? latin_ : all_; }

// A free engine of the pool; while there is none, the wait for a load that will free one up, or a
// load of its own. Loads are not shared out in advance: every caller takes whatever engine is free
// first.
Result<TesseractOcr::Lease, OcrError> TesseractOcr::lease(Pool& pool, bool only_if_ready) {
    std::unique_lock lock(mutex_);
    while (pool.idle.empty()) {
        if (only_if_ready) return unexpected(OcrError{OcrStep::NotReady, std::string(texts::kNotReady)});
        if (pool.loading > pool.waiting) {
            ++pool.waiting;
            changed_.wait(lock);
            --pool.waiting;
            continue;
        }
        ++pool.loading;
        lock.unlock();
        auto made = new_engine(data_dir_, pool.languages);
        lock.lock();
        --pool.loading;
        changed_.notify_all();
        if (!made) return unexpected(std::move(made).error());
        pool.idle.push_back(std::move(*made));
    }
    Engine engine = std::move(pool.idle.back());
    pool.idle.pop_back();
    return Lease(*this, pool, std::move(engine));
}

void TesseractOcr::give_back(Pool& pool, Engine engine) {
    const std::lock_guard lock(mutex_);
    pool.idle.push_back(std::move(engine));
    changed_.notify_one();
}

Result<std::vector<OcrTextLine>, OcrError> TesseractOcr::recognize(const OcrPicture& picture,
                                                                   const OcrOptions& options) {
    if (all_.languages.empty()) {
        return unexpected(OcrError{OcrStep::Engine, std::string(texts::kNoLanguageData) + data_dir_});
    }
    if (auto checked = check_picture(picture); !checked) return unexpected(std::move(checked).error());
    Pool& pool = pool_for(options);
    if (reuse_ == EngineReuse::Pooled) {
        auto engine = lease(pool, options.only_if_ready);
        if (!engine) return unexpected(std::move(engine).error());
        return recognize_with(**engine, picture, options);
    }
    auto engine = new_engine(data_dir_, pool.languages);
    if (!engine) return unexpected(std::move(engine).error());
    return recognize_with(**engine, picture, options);
}

}  // namespace zv::platform
