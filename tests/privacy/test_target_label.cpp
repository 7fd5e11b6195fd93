#include "privacy/target_label.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "capture/image_codec.hpp"
#include "support/drawn_text.hpp"
#include "support/fake_ocr_engine.hpp"

namespace zv::privacy {
namespace {

using Lines = std::vector<platform::OcrTextLine>;

TEST(TargetLabel, AreasAreClippedAndSmallOnesEnlarged) {
    const std::vector<std::uint8_t> png = test::draw_text_picture(1300, 300, {}).png;
    const double nan = std::nan("");
    const struct {
        model::Rect area;
        std::uint32_t width, height;  // what recognition sees; 0 when it is not asked
    } cases[] = {
        {{10, 10, 100, 30}, 200, 60},
        {{0, 0, 1000, 30}, 1200, 60},
        {{0, 0, 150, 50}, 150, 50},
        {{0, 0, 700, 40}, 1200, 80},
        {{10.5, 3.9, 100.2, 29.01}, 202, 60},  // position rounds down, size up
        {{-50, -50, 150, 50}, 150, 50},
        {{1200, 0, 500, 50}, 200, 100},         // clipped at the right edge to 100 wide
        {{0, 0, 3, 40}, 0, 0},
        {{1298, 0, 50, 50}, 0, 0},              // clipped to 2 wide
        {{5000, 5000, 50, 50}, 0, 0},           // clipped to 1 × 1 in the corner
        {{nan, nan, 140, 44}, 140, 44},
        {{0, 0, nan, 44}, 0, 0},                // an unknown size counts as 1
        {{0, 0, 1e300, 1e300}, 1300, 300},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = Lines{{"Save", {}}};
        const auto label = recognize_target_label(engine, png, c.area);
        if (c.width == 0) {
            EXPECT_FALSE(label) << c.area.x << "," << c.area.w;
            EXPECT_TRUE(engine.seen.empty());
            continue;
        }
        EXPECT_EQ(label, "Save");
        ASSERT_EQ(engine.seen.size(), 1u);
        EXPECT_EQ(engine.seen[0].width, c.width) << c.area.x << "," << c.area.w;
        EXPECT_EQ(engine.seen[0].height, c.height) << c.area.y << "," << c.area.h;
    }
}

TEST(TargetLabel, RecognitionSeesExactlyTheArea) {
    const test::DrawnPicture drawn = test::draw_text_picture(400, 120, {{"Save", 170, 40, 30}});
    const capture::RgbaImage full = capture::decode_image(drawn.png).value();
    test::FakeOcrEngine engine;
    (void)recognize_target_label(engine, drawn.png, {150, 30, 160, 60});
    ASSERT_EQ(engine.seen.size(), 1u);
    std::vector<std::uint8_t> expected;
    for (std::size_t row = 30; row < 90; ++row) {
        const auto begin = full.pixels.begin() + static_cast<std::ptrdiff_t>((row * 400 + 150) * 4);
        expected.insert(expected.end(), begin, begin + 160 * 4);
    }
    EXPECT_EQ(engine.seen[0].rgba, expected);
}

TEST(TargetLabel, LabelFromTheRecognisedLines) {
    const std::vector<std::uint8_t> png = test::draw_text_picture(200, 60, {}).png;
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

}  // namespace
}  // namespace zv::privacy
