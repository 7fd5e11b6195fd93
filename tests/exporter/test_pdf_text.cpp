#include <gtest/gtest.h>

#include "exporter/pdf/pdf_text.hpp"
#include "support/fake_text_drawing.hpp"

namespace zv::exporter {
namespace {

// The fake drawing makes every character a fully inked box half its pixel size wide.
constexpr Rgba kInk{15, 23, 42, 255}, kPaper{255, 255, 255, 255}, kBar{71, 85, 105, 255}, kAccent{239, 68, 68, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

const PdfTextStyle kPlain{12, false, kInk, kPaper, std::nullopt, 6};
const PdfTextStyle kBarred{10, false, kInk, kPaper, kBar, 6};

struct BlockCase {
    const char* what;
    std::string text;
    PdfTextStyle style;
    std::optional<PdfBadge> badge;
    std::optional<std::uint32_t> height;  // none: nothing drawn
};

TEST(PdfTextBlock, HeightsFromFontBadgeAndLines) {
    const test::FakeTextDrawing drawing;
    PdfTextStyle tiny = kPlain;
    tiny.size = 5;
    const PdfBadge step{"Step 1", kAccent};
    const std::vector<BlockCase> cases = {
        // 24-pixel text below a badge of 20 + 12 pixels that keeps 12 more free below it.
        {"badge", "abc", kPlain, step, 24 + 32 + 12 + 16},
        {"empty sentence with a badge: one blank line", "", kPlain, step, 84},
        {"blank sentence with a badge", "  ", kPlain, step, 84},
        {"one line", "x", kBarred, std::nullopt, 20 + 16},
        {"line feeds", "x\ny\nz", kBarred, std::nullopt, 3 * 20 + 16},
        // 982 pixels beside the bar hold 98 characters of 10 pixels.
        {"wrapped", std::string(197, 'a'), kBarred, std::nullopt, 3 * 20 + 16},
        {"smallest font", "a", tiny, std::nullopt, 12 + 16},
        {"blank without badge", " \n ", kPlain, std::nullopt, std::nullopt},
        {"empty without badge", "", kPlain, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto image = draw_pdf_text_block(drawing, c.text, c.style, c.badge);
        ASSERT_EQ(image.has_value(), c.height.has_value()) << c.what;
        if (!image) continue;
        EXPECT_EQ(image->width, 1030u) << c.what;
        EXPECT_EQ(image->height, *c.height) << c.what;
    }
}

TEST(PdfTextBlock, BadgeBoxLabelAndTextPlaces) {
    const test::FakeTextDrawing drawing;
    const auto image = draw_pdf_text_block(drawing, "abc", kPlain, PdfBadge{"Step 1", kAccent});
    ASSERT_TRUE(image);
    // Badge: 6 label characters of 10 pixels plus 32, from column 12; rows 8 to 8 + 20 + 12.
    EXPECT_EQ(get_pixel(*image, 12, 8), kAccent);
    EXPECT_EQ(get_pixel(*image, 12 + 91, 8 + 31), kAccent);
    EXPECT_EQ(get_pixel(*image, 12 + 92, 8), kPaper);
    EXPECT_EQ(get_pixel(*image, 12, 8 + 32), kPaper);
    EXPECT_EQ(get_pixel(*image, 11, 8), kPaper);
    EXPECT_EQ(get_pixel(*image, 12 + 15, 14), kAccent);  // the label starts 16 columns in, 6 rows down
    EXPECT_EQ(get_pixel(*image, 12 + 16, 14), kWhite);
    // Text: three characters of 12 pixels from column 12, starting 12 rows below the badge.
    EXPECT_EQ(get_pixel(*image, 12, 52), kInk);
    EXPECT_EQ(get_pixel(*image, 12, 51), kPaper);
    EXPECT_EQ(get_pixel(*image, 47, 52 + 23), kInk);
    EXPECT_EQ(get_pixel(*image, 48, 52), kPaper);
}

TEST(PdfTextBlock, SideBarMovesTheTextIn) {
    const test::FakeTextDrawing drawing;
    const auto image = draw_pdf_text_block(drawing, "x", kBarred, std::nullopt);
    ASSERT_TRUE(image);
    for (const std::uint32_t row : {0u, image->height - 1}) {
        EXPECT_EQ(get_pixel(*image, 11, row), kPaper);
        EXPECT_EQ(get_pixel(*image, 12, row), kBar);
        EXPECT_EQ(get_pixel(*image, 19, row), kBar);
        EXPECT_EQ(get_pixel(*image, 20, row), kPaper);
    }
    EXPECT_EQ(get_pixel(*image, 35, 8), kPaper);
    EXPECT_EQ(get_pixel(*image, 36, 8), kInk);
}

TEST(PdfTextBlock, TextThatCannotBeDrawnIsLeftOut) {
    test::FakeTextDrawing drawing;
    drawing.failing = true;
    EXPECT_FALSE(draw_pdf_text_block(drawing, "abc", kPlain, PdfBadge{"Step 1", kAccent}));
}

}  // namespace
}  // namespace zv::exporter
