/*
 * Checks text recognition with Tesseract from the choice of languages to the words read. The
 * locale variables give the wanted languages, and only those with installed data are used.
 * prepare() starts loading an engine in the background; an ordinary recognize() waits for one,
 * while a caller that may not wait is refused until one is ready. The tests need the English and
 * Japanese data installed on the machine.
 */
#include "platform/linux/tesseract_ocr.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/text_drawing.hpp"
#include "support/fake_environment.hpp"
#include "support/temp_folder.hpp"

namespace zv::platform {
namespace {

using Languages = std::vector<std::string>;

TEST(TesseractOcr, LanguagesComeFromTheLocale) {
    // English comes first in every list, and Japanese joins it when no real locale is set. LC_ALL
    // wins over LC_MESSAGES, which wins over LANG, and an empty LC_ALL is passed over. For Chinese
    // the region decides: TW gives chi_tra and CN gives chi_sim. A LANGUAGE list is taken in
    // order, and its en_GB adds no second "eng".
    const struct {
        std::map<std::string, std::string, std::less<>> variables;
        Languages languages;
    } cases[] = {
        {{}, {"eng", "jpn"}},
        {{{"LANG", "C.UTF-8"}}, {"eng", "jpn"}},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "xx"}}, {"eng", "jpn"}},
        {{{"LANG", "ja_JP.UTF-8"}}, {"eng", "jpn"}},
        {{{"LANG", "en_US.UTF-8"}}, {"eng"}},
        {{{"LANG", "de_DE@euro"}}, {"eng", "deu"}},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"eng", "fra"}},
        {{{"LC_ALL", "ko_KR.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"eng", "kor"}},
        {{{"LC_ALL", ""}, {"LANG", "zh_TW.UTF-8"}}, {"eng", "chi_tra"}},
        {{{"LANG", "zh_CN.UTF-8"}}, {"eng", "chi_sim"}},
        {{{"LANGUAGE", "nb:sv:de:en_GB"}, {"LANG", "de_DE.UTF-8"}}, {"eng", "nor", "swe", "deu"}},
    };
    for (const auto& c : cases) {
        test::FakeEnvironment environment;
        environment.variables = c.variables;
        EXPECT_EQ(ocr_languages_for_locale(environment), c.languages) << c.languages.back();
    }
}

class TesseractOcrData : public test::TempFolderTest {};

TEST_F(TesseractOcrData, UsesOnlyInstalledLanguagesAndFailsWithoutAny) {
    test::FakeEnvironment environment;
    environment.variables = {{"TESSDATA_PREFIX", dir_.string()}, {"LANG", "de_DE.UTF-8"}};
    // The folder holds no data, so neither German nor English is left. The object can still be
    // made, and the failure shows up when a picture is read.
    TesseractOcr none(environment);
    EXPECT_EQ(none.languages(), "");
    const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
    const auto failed = none.recognize({16, 16, white});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().step, OcrStep::Engine);

    // Without the prefix the machine's own data is found, and a new object is made for the changed
    // environment.
    environment.variables.erase("TESSDATA_PREFIX");
    environment.variables["LANG"] = "ja_JP.UTF-8";
    TesseractOcr installed(environment);
    EXPECT_EQ(installed.languages(), "eng+jpn");
    EXPECT_EQ(installed.recognize({16, 16, white}).value(), std::vector<OcrTextLine>{});

    // The buffer holds 1024 bytes, but 16 x 15 pixels need 960; a size that does not match is
    // refused before any reading.
    const auto mismatch = installed.recognize({16, 15, white});
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.error().step, OcrStep::Buffer);
}

TEST(TesseractOcrPool, LoadsOnceInTheBackgroundAndServesCallersAtOnce) {
    test::FakeEnvironment environment;
    TesseractOcr ocr(environment);
    const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
    const OcrOptions ready_only{TextLayout::page, true};

    // Nothing is loaded before the first prepare() or call: a caller that may not wait is refused.
    const auto refused = ocr.recognize({16, 16, white}, ready_only);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().step, OcrStep::NotReady);

    ocr.prepare();
    ocr.prepare();  // a second call while loading adds nothing
    EXPECT_EQ(ocr.recognize({16, 16, white}).value(), std::vector<OcrTextLine>{});  // waits for the load
    EXPECT_EQ(ocr.recognize({16, 16, white}, ready_only).value(), std::vector<OcrTextLine>{});

    // Callers at the same time each get an engine of their own; all are kept for later calls.
    std::vector<std::thread> callers;
    // Atomic because three threads add to it; the count is checked only after all of them have
    // joined.
    std::atomic<int> read{0};
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back([&] { read += ocr.recognize({16, 16, white}).has_value() ? 1 : 0; });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(read, 3);
    // The engines are free again after the joins, so even a caller that may not wait is served.
    EXPECT_TRUE(ocr.recognize({16, 16, white}, ready_only));
}

// Dark text drawn on white, a few pixels in from the picture's edges.
std::vector<std::uint8_t> drawn_line(std::string_view text, std::int32_t pixels, std::uint32_t width,
                                     std::uint32_t height) {
    // Filling with 255 makes the picture white and opaque; later only the three colour bytes of a
    // pixel change.
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4, 255);
    const auto mask = system_text_drawing().draw_line(text, {pixels}).value();
    // The 4 added here is the margin at the top and left. The checks against width and height cut
    // off text that is too large, so no write leaves the buffer.
    for (std::int32_t y = 0; y < mask.height && y + 4 < std::int32_t(height); ++y) {
        for (std::int32_t x = 0; x < mask.width && x + 4 < std::int32_t(width); ++x) {
            std::uint8_t* pixel = &rgba[((std::size_t(y) + 4) * width + std::size_t(x) + 4) * 4];
            // Turns coverage into darkness: 255 gives 255 - 235 = 20, nearly black, and 0 stays
            // white.
            std::fill_n(pixel, 3, std::uint8_t(255 - mask.at(x, y) * 235 / 255));
        }
    }
    return rgba;
}

// Asked for, each word's alternatives stand at the bytes of the character read in their place,
// each another character; the words are read as they are without them, and carry none unless asked.
TEST(TesseractOcr, GivesTheAlternativesOfEachCharacterOnlyWhereAsked) {
    test::FakeEnvironment environment;
    TesseractOcr ocr(environment);
    constexpr std::uint32_t kWidth = 420, kHeight = 24;
    const std::vector<std::uint8_t> rgba = drawn_line("連絡先: kaori.ueno@example.ne.jp 1lI|O0", 11, kWidth, kHeight);
    const OcrPicture picture{kWidth, kHeight, rgba};
    for (const TextLayout layout : {TextLayout::page, TextLayout::screen}) {
        const std::vector<OcrTextLine> plain = ocr.recognize(picture, {.layout = layout}).value();
        std::vector<OcrTextLine> with = ocr.recognize(picture, {.layout = layout, .alternatives = true}).value();
        std::size_t alternatives = 0;
        for (OcrTextLine& line : with) {
            for (OcrWordBox& word : line.words) {
                for (const OcrAlternative& alternative : word.alternatives) {
                    // Positions and lengths count bytes of UTF-8, where a character such as 連
                    // takes three, and must stay within the word.
                    ASSERT_LE(alternative.at + alternative.length, word.text.size()) << word.text;
                    const std::string read = word.text.substr(alternative.at, alternative.length);
                    EXPECT_NE(alternative.text, read) << word.text;
                    EXPECT_GT(alternative.confidence, 0) << word.text;
                    EXPECT_LE(alternative.confidence, 100) << word.text;
                }
                alternatives += word.alternatives.size();
                // Once the alternatives are removed, the comparison below shows that asking for
                // them changed nothing else. It also fails if the plain reading carried any.
                word.alternatives.clear();
            }
        }
        // Without this the checks in the loops would pass on a reading that offered no
        // alternatives at all.
        EXPECT_GT(alternatives, 0u);
        EXPECT_EQ(with, plain);
        ASSERT_FALSE(plain.empty());
    }
}

}  // namespace
}  // namespace zv::platform
