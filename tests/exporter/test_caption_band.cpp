/*
 * Checks the caption band drawn over the bottom of a picture: its sizes, line breaking and
 * blending, and the inputs that must leave the picture alone. Apart from the size table and the
 * system font test, captions are drawn with a fake drawing whose characters are solid blocks of
 * known size, so rows and columns can be asserted exactly. The two pixel helpers recognise band
 * and text by one exact red value each, so they only work on a picture filled with kGrey.
 */
#include "exporter/picture/caption_band.hpp"

#include <gtest/gtest.h>

#include "exporter/export_context.hpp"
#include "support/fake_text_drawing.hpp"

namespace zv::exporter {
namespace {

constexpr Rgba kGrey{100, 100, 100, 255};
constexpr std::uint8_t kDarkGrey = 36;    // 100 × 0.36
// 36 + 0.98 × (255 − 36) = 250.62, rounded to 251.
constexpr std::uint8_t kTextOnGrey = 251;  // 36 blended toward white at 0.98

// The rows of one column that text was blended into, as runs [first, last].
std::vector<std::pair<std::uint32_t, std::uint32_t>> text_rows(const RgbaImage& image, std::uint32_t column) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        if (get_pixel(image, column, y).r != kTextOnGrey) continue;
        // A matching row extends the last run only when it directly follows it; otherwise it opens
        // a new run, so a single row without text splits two lines.
        if (!runs.empty() && runs.back().second + 1 == y) {
            runs.back().second = y;
        } else {
            runs.emplace_back(y, y);
        }
    }
    return runs;
}

std::uint32_t band_top(const RgbaImage& image) {
    // Climbs column 0 from the bottom row while the pixel has the band's shade. Without a band it
    // stops at once and returns the picture height; text reaching column 0 would end the climb too
    // early.
    std::uint32_t y = image.height;
    while (y > 0 && get_pixel(image, 0, y - 1).r == kDarkGrey) --y;
    return y;
}

TEST(CaptionBand, SizesFollowThePictureWidthAndHeight) {
    const struct {
        std::uint32_t width, height;
        std::int32_t font, wrap, gap, padding, limit;
    } cases[] = {
        {1000, 1000, 28, 920, 7, 12, 450},
        {60, 100, 13, 55, 3, 6, 45},
        {1920, 1080, 54, 1766, 14, 23, 486},
        {40, 40, 13, 40, 3, 6, 18},
    };
    for (const auto& c : cases) {
        // The limit goes with the height, 45 % of it: 1080 rows give 486. The font size goes with
        // the width, 28 for 1000, but 2.8 % of 60 would be under 2 pixels, so the 13 there is a
        // lower bound. The gap is a quarter of the font size: 54 gives 13.5, rounded to 14.
        const CaptionSizes sizes = caption_sizes(c.width, c.height);
        EXPECT_EQ(sizes.font_size, c.font) << c.width;
        EXPECT_EQ(sizes.wrap_width, c.wrap) << c.width;
        EXPECT_EQ(sizes.line_gap, c.gap) << c.width;
        EXPECT_EQ(sizes.padding, c.padding) << c.width;
        EXPECT_EQ(sizes.band_limit, c.limit) << c.height;
    }
}

TEST(CaptionBand, LaysOutCentredLinesOnADarkenedBand) {
    const test::FakeTextDrawing drawing;  // at 28 px: characters 14 wide, lines 28 high
    RgbaImage image = blank_image(1000, 1000, kGrey);
    // Blank lines take up no rows, and only four lines are drawn although six hold text.
    draw_telop_caption(image, "  one\r\ntwo\n\n\nthree\nfour\nfive\nsix  ", drawing);

    // Four lines of 28 with gaps of 7 (133) and padding 12 on both sides: a band of 157 rows.
    EXPECT_EQ(band_top(image), 843u);
    EXPECT_EQ(get_pixel(image, 0, 842), kGrey);
    EXPECT_EQ(text_rows(image, 500),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{855, 882}, {890, 917}, {925, 952}, {960, 987}}));
    // "one" is 42 wide: columns 479 … 520.
    EXPECT_EQ(get_pixel(image, 479, 855).r, kTextOnGrey);
    EXPECT_EQ(get_pixel(image, 478, 855).r, kDarkGrey);
    EXPECT_EQ(get_pixel(image, 520, 855).r, kTextOnGrey);
    EXPECT_EQ(get_pixel(image, 521, 855).r, kDarkGrey);
    EXPECT_EQ(get_pixel(image, 0, 999).a, 255);
}

TEST(CaptionBand, BreaksALongWordIntoAtMostFourPiecesThatFit) {
    const test::FakeTextDrawing drawing;
    RgbaImage image = blank_image(1000, 1000, kGrey);
    draw_telop_caption(image, std::string(400, 'x'), drawing);

    // 65 characters (910 pixels) fit the wrap width of 920; the pieces start at column 45.
    const auto rows = text_rows(image, 45);
    // 400 characters would need seven pieces of 65, so the rest is dropped after the fourth. That
    // piece is still a full one, which is why its last column is 954.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(get_pixel(image, 44, rows[0].first).r, kDarkGrey);
    EXPECT_EQ(get_pixel(image, 954, rows[3].first).r, kTextOnGrey);
    EXPECT_EQ(get_pixel(image, 955, rows[3].first).r, kDarkGrey);
}

TEST(CaptionBand, ABandNeverTallerThanItsLimitCutsLinesOffAtTheBottom) {
    const test::FakeTextDrawing drawing;  // at 13 px: characters 6 wide, lines 13 high
    RgbaImage image = blank_image(100, 100, kGrey);
    draw_telop_caption(image, "a\nb\nc\nd", drawing);
    // Four lines of 13, three gaps of 3 and padding 6 on both sides would need 73 rows, but a
    // height of 100 allows 45.
    EXPECT_EQ(band_top(image), 55u);
    // Lines from row 57 on, 16 apart; the fourth starts below the picture.
    EXPECT_EQ(text_rows(image, 47),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{57, 69}, {73, 85}, {89, 99}}));
}

TEST(CaptionBand, NoBandWithoutRoomTextOrDrawing) {
    test::FakeTextDrawing drawing;
    const struct {
        std::uint32_t width, height;
        const char* text;
    } cases[] = {{59, 100, "Open"}, {100, 39, "Open"}, {100, 100, " \n\t "}, {100, 100, ""}};
    for (const auto& c : cases) {
        RgbaImage image = blank_image(c.width, c.height, kGrey);
        const RgbaImage before = image;
        draw_telop_caption(image, c.text, drawing);
        EXPECT_EQ(image.pixels, before.pixels) << c.width << "x" << c.height;
    }
    // A failing drawing must not leave a darkened band without text behind.
    drawing.failing = true;
    RgbaImage image = blank_image(100, 100, kGrey);
    draw_telop_caption(image, "Open", drawing);
    EXPECT_EQ(image.pixels, blank_image(100, 100, kGrey).pixels);
}

TEST(CaptionBand, FullInkOverBlackBlendsTo250) {
    const test::FakeTextDrawing drawing;
    RgbaImage image = blank_image(100, 60, Rgba{0, 0, 0, 255});
    draw_telop_caption(image, "W", drawing);
    // Darkening leaves black at 0, and 0.98 × 255 = 249.9 rounds to 250. Alpha stays 255, so a
    // byte of 250 can only be a colour channel.
    const auto ink = std::find_if(image.pixels.begin(), image.pixels.end(), [](std::uint8_t v) { return v == 250; });
    EXPECT_NE(ink, image.pixels.end());
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        EXPECT_TRUE(image.pixels[i] == 0 || image.pixels[i] == 250) << i;
        EXPECT_EQ(image.pixels[i + 3], 255);
    }
}

TEST(CaptionBand, CapturesGetTheBandOfTheirExportOnly) {
    const test::FakeTextDrawing drawing;
    model::CaptureItem captured;
    captured.image_file = "images/cap-1.png";
    model::CaptureItem other;  // the same picture in another step, without a sentence
    other.image_file = "images/cap-1.png";

    RgbaImage outside = blank_image(200, 100, kGrey);
    draw_caption_for_capture(captured, outside, {.text_drawing = &drawing});
    EXPECT_EQ(band_top(outside), 100u);

    // Entries are keyed by the address of the capture, not by its picture file, so the lookup
    // needs this very object; a copy would find nothing.
    const CaptionMap captions = {{&captured, "Open"}};
    const RenderContext render{&captions, false, &drawing};
    RgbaImage with_entry = blank_image(200, 100, kGrey);
    RgbaImage without_entry = blank_image(200, 100, kGrey);
    draw_caption_for_capture(captured, with_entry, render);
    draw_caption_for_capture(other, without_entry, render);
    EXPECT_LT(band_top(with_entry), 100u);
    EXPECT_EQ(band_top(without_entry), 100u);
}

TEST(CaptionBand, RealFontsDrawEveryScript) {
    for (const char* text : {"設定を開きます", "افتح الإعدادات", "เปิดการตั้งค่า"}) {
        RgbaImage image = blank_image(600, 200, Rgba{0, 0, 0, 255});
        draw_telop_caption(image, text, platform::system_text_drawing());
        // Starts at the height, so a text that leaves no ink gives 200 and fails the second check.
        std::uint32_t top = image.height;
        for (std::uint32_t y = 0; y < image.height; ++y) {
            for (std::uint32_t x = 0; x < image.width; ++x) {
                if (get_pixel(image, x, y).r > 128) top = std::min(top, y);
            }
        }
        EXPECT_GT(top, 100u) << text;  // ink only in the band at the bottom
        EXPECT_LT(top, 200u) << text;
    }
}

}  // namespace
}  // namespace zv::exporter
