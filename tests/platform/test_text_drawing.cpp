/*
 * Checks how text becomes a mask of per-pixel ink coverage: which font families serve a script,
 * how large single lines and wrapped blocks come out, and which input gives no mask at all. Font
 * families are looked up through a PangoTextDrawing built on an explicit configuration path, while
 * drawing goes mainly through system_text_drawing(). Block heights are compared with the height of
 * a one-line block, so they hold whatever line height the font has.
 */
#include "platform/linux/pango_text_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zv::platform {
namespace {

const std::string kFontConfig = std::string(ZV_SOURCE_DIR) + "/src/platform/linux/fonts.conf";
constexpr TextFont kCaptionFont{28, kWeightSemibold};

const std::string kJapanese = "設定を開きます";
const std::string kArabic = "افتح الإعدادات";
const std::string kHebrew = "פתח את ההגדרות";
const std::string kThai = "เปิดการตั้งค่า";

int inked(const TextMask& mask) {
    return static_cast<int>(std::count_if(mask.coverage.begin(), mask.coverage.end(), [](auto c) { return c > 0; }));
}

// The leftmost and rightmost columns holding ink.
std::pair<std::int32_t, std::int32_t> ink_columns(const TextMask& mask) {
    // These start values lie outside the mask, so the first inked pixel replaces both; a mask
    // without ink returns {width, -1}, with left greater than right.
    std::int32_t left = mask.width, right = -1;
    for (std::int32_t y = 0; y < mask.height; ++y) {
        for (std::int32_t x = 0; x < mask.width; ++x) {
            if (mask.at(x, y) > 0) left = std::min(left, x), right = std::max(right, x);
        }
    }
    return {left, right};
}

TEST(PangoTextDrawing, UiFaceMapsToTheProjectFonts) {
    const PangoTextDrawing drawing(kFontConfig);
    const struct {
        const std::string& text;
        std::vector<std::string> families;
    } cases[] = {
        {kJapanese, {"Noto Sans CJK JP"}},
        {kArabic, {"DejaVu Sans"}},
        {kHebrew, {"DejaVu Sans"}},
        {kThai, {"Loma"}},
    };
    for (const auto& c : cases) EXPECT_EQ(drawing.font_families(c.text, kCaptionFont), c.families) << c.text;
    EXPECT_EQ(drawing.font_families("Step 1", kCaptionFont), std::vector<std::string>{"Noto Sans CJK JP"});
}

TEST(PangoTextDrawing, LinesOfEveryScriptAreDrawnAntiAliased) {
    const TextDrawing& drawing = system_text_drawing();
    for (const auto* text : {&kJapanese, &kArabic, &kHebrew, &kThai}) {
        const auto mask = drawing.draw_line(*text, kCaptionFont);
        ASSERT_TRUE(mask) << *text;
        EXPECT_GT(mask->height, kCaptionFont.pixel_size);
        // One coverage entry per pixel, with no padding between rows.
        EXPECT_EQ(mask->coverage.size(), static_cast<std::size_t>(mask->width) * mask->height);
        // More inked pixels than columns: a blank mask or a few stray dots would fail this.
        EXPECT_GT(inked(*mask), mask->width) << *text;
        EXPECT_TRUE(std::any_of(mask->coverage.begin(), mask->coverage.end(), [](auto c) { return c > 0 && c < 255; }))
            << "grey-scale edges: " << *text;
    }
    // The line is measured, not fixed: more text is wider, a larger size taller.
    const auto short_line = drawing.draw_line("ab", kCaptionFont);
    const auto long_line = drawing.draw_line("abab", kCaptionFont);
    const auto large = drawing.draw_line("ab", TextFont{56, kWeightSemibold});
    ASSERT_TRUE(short_line && long_line && large);
    EXPECT_GT(long_line->width, short_line->width);
    EXPECT_GT(large->height, short_line->height);
}

TEST(PangoTextDrawing, BlocksWrapToTheWidth) {
    const TextDrawing& drawing = system_text_drawing();
    const TextFont font{24, kWeightRegular};
    const auto one_line = drawing.draw_block("Open", font, 400);
    ASSERT_TRUE(one_line);
    EXPECT_EQ(one_line->width, 400);

    const auto wrapped = drawing.draw_block("Open the settings window and choose the network page", font, 200);
    const auto two_paragraphs = drawing.draw_block("Open\nClose", font, 400);
    const auto thai = drawing.draw_block(kThai + kThai + kThai, font, 120);
    ASSERT_TRUE(wrapped && two_paragraphs && thai);
    EXPECT_EQ(wrapped->width, 200);
    // At 24 pixels the 52 characters cannot fit into two lines of 200 pixels.
    EXPECT_GE(wrapped->height, 3 * one_line->height);
    // A newline adds exactly one line height, with no extra gap between paragraphs.
    EXPECT_EQ(two_paragraphs->height, 2 * one_line->height);
    EXPECT_GE(thai->height, 2 * one_line->height);  // Thai breaks without spaces
    EXPECT_LE(ink_columns(*wrapped).second, 199);

    // Right-to-left paragraphs start at the right edge.
    const auto arabic = drawing.draw_block(kArabic, font, 600);
    ASSERT_TRUE(arabic);
    const auto [left, right] = ink_columns(*arabic);
    // The block is 600 wide, so all the ink must lie in the right half and, by the next check,
    // reach within 20 pixels of the right edge.
    EXPECT_GT(left, 300);
    EXPECT_GT(right, 580);
}

TEST(PangoTextDrawing, NothingToDraw) {
    const TextDrawing& drawing = system_text_drawing();
    EXPECT_FALSE(drawing.draw_line("", kCaptionFont));
    EXPECT_FALSE(drawing.draw_line("a", TextFont{0, kWeightRegular}));
    EXPECT_FALSE(drawing.draw_block("a", kCaptionFont, 0));
    // Invalid UTF-8 must not cost the whole line: 0xFF never occurs in valid UTF-8, yet a mask is
    // still expected.
    EXPECT_TRUE(drawing.draw_line("bad \xFF byte", kCaptionFont));

    // Construction succeeds even with a missing configuration; the failure shows only as an empty
    // result from each draw call.
    const PangoTextDrawing without_fonts("/nonexistent/fonts.conf");
    EXPECT_FALSE(without_fonts.draw_line("a", kCaptionFont));
    EXPECT_FALSE(without_fonts.draw_block("a", kCaptionFont, 100));
}

}  // namespace
}  // namespace zv::platform
