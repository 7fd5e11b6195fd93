#include "privacy/target_label.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "control_pictures.hpp"
#include "image/image_codec.hpp"
#include "support/fake_ocr_engine.hpp"

namespace zv::privacy {
namespace {

using Lines = std::vector<platform::OcrTextLine>;

// A white 1300 × 300 picture with one 6 × 6 black square at (x, y).
std::vector<std::uint8_t> square_at(std::int32_t x, std::int32_t y) {
    test::Canvas canvas(1300, 300, "", 0, 0, 255);
    canvas.fill(x, y, 6, 6, 0, 0, 0);
    return image::encode_png(canvas.done().image).value();
}

TEST(TargetLabel, AreasAreClippedToThePictureAndTinyOnesAreNotRead) {
    const double nan = std::nan("");
    // The square sits in a corner of the area as clipped, so that a clip one pixel short cuts it.
    const struct {
        model::Rect area;
        std::int32_t square_x, square_y;
        bool read;
    } cases[] = {
        {{10, 10, 100, 30}, 57, 22, true},
        {{10.5, 3.9, 100.2, 29.01}, 105, 27, true},  // (10, 3, 101, 30): position rounds down, size up
        {{-50, -50, 150, 50}, 144, 44, true},        // (0, 0, 150, 50)
        {{1200, 0, 500, 50}, 1294, 44, true},        // clipped at the right edge to 100 wide
        {{nan, nan, 140, 44}, 134, 38, true},        // an unknown position counts as 0
        {{0, 0, 1e300, 1e300}, 1294, 294, true},
        {{0, 0, 3, 40}, 0, 17, false},
        {{1298, 0, 50, 50}, 1298, 10, false},  // clipped to 2 wide
        {{5000, 5000, 50, 50}, 1294, 294, false},  // clipped to 1 × 1 in the corner
        {{0, 0, nan, 44}, 0, 17, false},           // an unknown size counts as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.x << "," << c.area.y << " " << c.area.w << "x" << c.area.h);
        test::FakeOcrEngine engine;
        engine.answer = Lines{{"Save", {}}};
        const auto label = recognize_target_label(engine, square_at(c.square_x, c.square_y), c.area);
        if (!c.read) {
            EXPECT_FALSE(label);
            EXPECT_TRUE(engine.seen.empty());
            continue;
        }
        EXPECT_EQ(label, "Save");
        ASSERT_EQ(engine.seen.size(), 1u);
        // The whole square, scaled to the readable height of a line, with a white margin.
        EXPECT_EQ(std::tie(engine.seen[0].width, engine.seen[0].height), std::tuple(52u, 52u));
    }
}

TEST(TargetLabel, RecognitionReadsTheLabelAloneAsOneLineAndMayBeToldNotToWait) {
    const test::ControlPicture button = test::push_button("Save", 200, 40);
    const auto png = image::encode_png(button.image).value();
    test::FakeOcrEngine engine;
    (void)recognize_target_label(engine, png, {0, 0, 200, 40});
    ASSERT_EQ(engine.seen.size(), 1u);
    EXPECT_EQ(engine.seen[0].options.layout, platform::TextLayout::single_line);
    EXPECT_FALSE(engine.seen[0].options.only_if_ready);
    // Dark text on white: the button's face and border are gone.
    EXPECT_EQ(engine.seen[0].rgba[0], 255);

    const test::DrawnPicture two_lines =
        test::draw_text_picture(220, 80, {{"First line", 10, 8, 16}, {"Second line", 10, 44, 16}}, test::kFace);
    (void)recognize_target_label(engine, two_lines.png, {0, 0, 220, 80});
    ASSERT_EQ(engine.seen.size(), 2u);
    EXPECT_EQ(engine.seen[1].options.layout, platform::TextLayout::page);

    engine.ready = false;
    EXPECT_EQ(recognize_target_label(engine, png, {0, 0, 200, 40}, true), std::nullopt);
    EXPECT_EQ(engine.seen.size(), 2u);
}

TEST(TargetLabel, LabelFromTheRecognisedLines) {
    const auto png = image::encode_png(test::push_button("x", 200, 60).image).value();
    const std::string thirty_one = "abcdefghijklmnopqrstuvwxyzあいうえお";
    const struct {
        Lines lines;
        std::optional<std::string> label;
    } cases[] = {
        {{{" File ", {}}, {"Edit\n", {}}}, "File  Edit"},
        {{{"保存", {}}}, "保存"},
        {{{"Ⅻ", {}}}, "Ⅻ"},  // numeric without being a digit
        {{{"---", {}}, {"•", {}}}, std::nullopt},
        {{{" \t", {}}}, std::nullopt},
        {{}, std::nullopt},
        {{{thirty_one, {}}}, thirty_one},
        {{{thirty_one + "か", {}}}, thirty_one + "…"},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = c.lines;
        EXPECT_EQ(recognize_target_label(engine, png, {0, 0, 200, 60}), c.label);
    }

    test::FakeOcrEngine failing;
    failing.answer = unexpected(platform::OcrError{platform::OcrStep::Recognize, "x"});
    EXPECT_EQ(recognize_target_label(failing, png, {0, 0, 200, 60}), std::nullopt);
    EXPECT_EQ(recognize_target_label(failing, std::vector<std::uint8_t>{1, 2, 3}, {0, 0, 200, 60}), std::nullopt);
    EXPECT_EQ(truncate_target_label("short"), "short");
}

TEST(TargetLabel, AReadingIsCleanedOfWhatWasReadAroundTheText) {
    const struct {
        const char* reading;
        const char* cleaned;
    } cases[] = {
        {"9 9", "9"},                                   // read twice
        {"Select All Select All", "Select All"},
        {"= =", "="},                                   // a sign read twice
        {"Save & Close", "Save & Close"},               // signs and capitals of the label stay
        {"Plan B", "Plan B"},
        {"+ +", "+"},
        {"S_elect Select", "Select"},                   // a mnemonic's underline, then read twice
        {"e Record", "Record"},                         // an icon before the text
        {"Save As x", "Save As"},
        {"Click icon to change mod ーー", "Click icon to change mod"},  // a drop-down arrow
        {"50 ー", "50"},
        {"48 一", "48"},                                // a spin button's minus
        {"一覧", "一覧"},
        {"| Cancel |", "Cancel"},
        {"1 1 V 1 1", ""},                              // the ticks of a scale
        {"ファイル", "ファイル"},
        {"ラーメン", "ラーメン"},                       // a long-vowel mark inside a word stays
        {"File  Edit", "File  Edit"},                   // nothing to clean: spacing kept
        {"Page 1", "Page 1"},
        {"A", "A"},
        {"snake_case", "snake_case"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_label_reading(c.reading), c.cleaned) << c.reading;

    // The label is the cleaned reading.
    const auto png = image::encode_png(test::push_button("x", 200, 60).image).value();
    test::FakeOcrEngine engine;
    engine.answer = Lines{{"Record", {}}, {"Record", {}}};
    EXPECT_EQ(recognize_target_label(engine, png, {0, 0, 200, 60}), "Record");
    engine.answer = Lines{{"ーー", {}}};
    EXPECT_EQ(recognize_target_label(engine, png, {0, 0, 200, 60}), std::nullopt);
}

}  // namespace
}  // namespace zv::privacy
