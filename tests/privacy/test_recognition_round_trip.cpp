// The real recogniser on drawn text: lines, personal data and a click label come back with
// rectangles around the text that was drawn.

#include <gtest/gtest.h>

#include "control_pictures.hpp"
#include "image/image_mosaic.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "privacy/target_label.hpp"
#include "privacy/text_recognition.hpp"
#include "support/drawn_text.hpp"
#include "support/fake_environment.hpp"

namespace zv::privacy {
namespace {

// True when `found` lies on `drawn`, give or take a few pixels of the recogniser's own boxes.
bool lies_on(const model::Rect& found, const model::Rect& drawn) {
    constexpr double kSlack = 6;
    return found.x >= drawn.x - kSlack && found.y >= drawn.y - kSlack &&
           found.x + found.w <= drawn.x + drawn.w + kSlack && found.y + found.h <= drawn.y + drawn.h + kSlack &&
           found.w >= drawn.w / 2;
}

class RecognitionRoundTrip : public ::testing::Test {
protected:
    test::FakeEnvironment environment;  // no locale: Japanese and English
    const test::DrawnPicture drawn = test::draw_text_picture(
        900, 300, {{"Save", 40, 30, 36}, {"taro.yamada@example.com", 40, 110, 32}, {"Tel 03-1234-5678", 40, 190, 32}});
};

TEST_F(RecognitionRoundTrip, FindsTheDrawnLinesAndPersonalData) {
    platform::TesseractOcr engine(environment);
    ASSERT_EQ(engine.languages(), "eng+jpn");

    const model::OcrResult text = recognize_capture_text(engine, drawn.png);
    EXPECT_FALSE(text.warning);
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0].text, "Save");
    EXPECT_TRUE(lies_on(text.lines[0].rect, drawn.ink[0]));

    const CapturePrivacyScan scan = scan_capture_privacy(engine, drawn.png);
    EXPECT_FALSE(scan.warning);
    ASSERT_EQ(scan.findings.size(), 2u);
    EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Email);
    EXPECT_TRUE(lies_on(scan.findings[0].rect, drawn.ink[1]));
    EXPECT_EQ(scan.findings[1].kind, model::PiiKind::Phone);
    EXPECT_TRUE(lies_on(scan.findings[1].rect, drawn.ink[2]));
    EXPECT_GT(scan.findings[1].rect.x, drawn.ink[2].x + 40);  // the number, not the "Tel" before it
}

TEST_F(RecognitionRoundTrip, ReadsAButtonLabelWithEitherEngineLifetime) {
    const model::Rect button{drawn.ink[0].x - 20, drawn.ink[0].y - 12, drawn.ink[0].w + 40, drawn.ink[0].h + 24};
    platform::TesseractOcr reused(environment, platform::EngineReuse::Pooled);
    platform::TesseractOcr fresh(environment, platform::EngineReuse::PerCall);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(recognize_target_label(reused, drawn.png, button), "Save");
        EXPECT_EQ(recognize_target_label(fresh, drawn.png, button), "Save");
    }
    EXPECT_EQ(recognize_capture_text(reused, drawn.png), recognize_capture_text(fresh, drawn.png));
}

TEST_F(RecognitionRoundTrip, ReadsTheLabelsOfOrdinaryControls) {
    platform::TesseractOcr engine(environment);
    const struct {
        std::string label;
        test::ControlPicture control;
    } cases[] = {
        {"OK", test::push_button("OK")},
        {"Cancel", test::push_button("Cancel", 90, 30, 12)},
        {"checkbutton", test::check_box("checkbutton")},
        {"radiobutton", test::radio_button("radiobutton")},
        {"Undo", test::icon_button("Undo")},
        {"保存", test::push_button("保存", 120, 34, 14)},
    };
    for (const auto& c : cases) {
        const zv::image::RgbaImage& image = c.control.image;
        EXPECT_EQ(recognize_target_label(engine, zv::image::encode_png(image).value(),
                                         {0, 0, double(image.width), double(image.height)}),
                  c.label);
    }
}

// A text editor in a monospaced font leaves a gap after the dot inside "taro.yamada@example.com",
// where the recogniser sees a space: the mask still covers the whole address, and nothing of it can
// be read from the masked picture.
TEST(RecognisedAddress, AnAddressReadAsTwoWordsIsMaskedWhole) {
    constexpr std::int32_t kSize = 20, kDotGap = 6;
    const auto ink_right = [](const test::DrawnPicture& p) { return std::int32_t(p.ink.back().x + p.ink.back().w); };
    std::vector<test::TextToDraw> texts = {{"Contact:", 20, 20, kSize}};
    texts.push_back({"taro.", ink_right(test::draw_text_picture(700, 80, texts)) + 12, 20, kSize});
    texts.push_back({"yamada@example.com", ink_right(test::draw_text_picture(700, 80, texts)) + kDotGap, 20, kSize});
    const test::DrawnPicture drawn = test::draw_text_picture(700, 80, texts);
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);

    const auto words_read = [&](std::span<const std::uint8_t> png) {
        std::vector<std::string> words;
        const auto run = run_ocr(engine, png);
        for (const auto& line : run->lines)
            for (const auto& word : line.words) words.push_back(word.text);
        return words;
    };
    ASSERT_EQ(words_read(drawn.png), (std::vector<std::string>{"Contact:", "taro.", "yamada@example.com"}));

    const CapturePrivacyScan scan = scan_capture_privacy(engine, drawn.png);
    ASSERT_EQ(scan.findings.size(), 1u);
    EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Email);
    // The recogniser's box may miss the faint edge of the first letter's ink.
    constexpr double kEdge = 2;
    const model::Rect& mask = scan.findings[0].rect;
    EXPECT_LE(mask.x, drawn.ink[1].x + kEdge);
    EXPECT_GE(mask.x + mask.w, drawn.ink[2].x + drawn.ink[2].w - kEdge);
    EXPECT_GE(mask.x, drawn.ink[0].x + drawn.ink[0].w);

    // The mosaic may be read as a mark or two, but no piece of the address is left.
    const auto masked = words_read(image::mosaic_image_region(drawn.png, mask).value());
    ASSERT_FALSE(masked.empty());
    EXPECT_EQ(masked.front(), "Contact:");
    for (const std::string& word : masked) {
        for (const char* piece : {"taro", "yamada", "example", "com"})
            EXPECT_EQ(word.find(piece), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace zv::privacy
