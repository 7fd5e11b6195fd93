#include "privacy/screen_lines.hpp"

#include <gtest/gtest.h>

#include "privacy/screen_picture.hpp"
#include "support/screen_text.hpp"

namespace zv::privacy {
namespace {

// The rows of a page that hold ink, as bands from top to bottom.
std::vector<std::pair<std::uint32_t, std::uint32_t>> inked_rows(const image::RgbaImage& page) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bands;
    bool in_band = false;
    for (std::uint32_t y = 0; y < page.height; ++y) {
        bool ink = false;
        for (std::uint32_t x = 0; x < page.width && !ink; ++x)
            ink = page.pixels[(std::size_t{y} * page.width + x) * 4] < 128;
        if (ink && !in_band) bands.push_back({y, y + 1});
        if (ink) bands.back().second = y + 1;
        in_band = ink;
    }
    return bands;
}

// The darkest pixel of the page's rows from `top` to `bottom`, in its columns from `left` on.
int darkest_in(const image::RgbaImage& page, std::uint32_t top, std::uint32_t bottom, std::uint32_t left = 0) {
    int darkest = 255;
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = left; x < page.width; ++x)
            darkest = std::min<int>(darkest, page.pixels[(std::size_t{y} * page.width + x) * 4]);
    }
    return darkest;
}

// An address with a text cursor after it, grey text with a rule touching it and a word too short
// to hold a value: the two lines are found, each alone on its row of the page without the cursor
// or the rule, the grey one as dark as the other, and the short word is left out.
TEST(ScreenLines, EachLineStandsAloneOnThePageWithoutWhatTouchesIt) {
    test::ScreenPicture screen(420, 130, test::kWhite);
    const test::LinePlace address{"taro.yamada@example.co.jp", 20, 10, 16};
    const test::LinePlace grey{"Tel 03-1234-5678", 20, 60, 14};
    const test::LinePlace word{"OK", 340, 100, 14};
    screen.draw(address, test::kDarkInk);
    screen.draw(grey, {170, 170, 170});
    screen.draw(word, test::kDarkInk);
    const std::int32_t cursor = test::ScreenPicture::columns(address, 0, address.text.size()).second + 1;
    screen.fill(cursor, 10, 1, 24, test::kDarkInk);
    screen.fill(17, 58, 1, 25, {90, 90, 90});

    const StackedLines stacked(text_dark_on_white(screen.image()));
    ASSERT_EQ(stacked.lines().size(), 2u);
    const ScreenLine& first = stacked.lines()[0];
    EXPECT_GE(first.left, 20);
    EXPECT_LT(first.right, cursor);  // without the cursor
    EXPECT_GT(first.top, 10);
    EXPECT_GT(stacked.lines()[1].left, 17);  // without the rule
    EXPECT_GT(stacked.lines()[1].top, first.bottom);

    ASSERT_EQ(stacked.pages().size(), 1u);
    const image::RgbaImage& page = stacked.pages().front();
    const auto rows = inked_rows(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LT(darkest_in(page, rows[1].first, rows[1].second), 40);  // grey made dark
    // Enlarged: small text is read at a larger size.
    EXPECT_GT(rows[0].second - rows[0].first, std::uint32_t(first.bottom - first.top));
}

// Small light grey text, whose thin strokes are barely darker than its ground, is found as one line
// from its first letter to its last; faint shapes with nothing darker in them (a shadow, a pattern
// on the ground) are not text.
TEST(ScreenLines, FaintStrokesBelongToTheirLettersButFaintShapesAreNoText) {
    const struct {
        const char* name;
        const char* text;
        const char* font;
        std::int32_t size;
        test::Rgb ink;
        std::size_t lines;
    } cases[] = {
        {"light grey sans at 10 px", "support-desk@example.co.jp", "DejaVu Sans", 10, {195, 195, 195}, 1},
        // Most of its letters short, and their edges too faint to count.
        {"grey thin monospace at 10 px", "reserve_info@atami.example.com", "Tlwg Mono", 10, {170, 170, 170}, 1},
        {"faint text", "support-desk@example.co.jp", "DejaVu Sans", 12, {236, 236, 236}, 0},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen(360, 40, {240, 242, 246});
        const test::LinePlace line{c.text, 20, 12, c.size, &test::font_drawing(c.font)};
        screen.draw(line, c.ink);
        const auto [left, right] = test::ScreenPicture::columns(line, 0, line.text.size());

        const StackedLines stacked(text_dark_on_white(screen.image()));
        ASSERT_EQ(stacked.lines().size(), c.lines) << c.name;
        if (c.lines == 0) continue;
        EXPECT_LE(stacked.lines()[0].left, left + 1) << c.name;
        EXPECT_GE(stacked.lines()[0].right, right - 1) << c.name;
    }
}

// Grey text read into one line with black text beside it (a figure of the window behind a light
// field) is made as dark as the black on the page, not left as light as it was.
TEST(ScreenLines, GreyTextBesideBlackTextOnItsLineIsMadeDark) {
    test::ScreenPicture screen(360, 40, test::kWhite);
    const test::LinePlace black{"112853", 10, 12, 13};
    const std::int32_t black_end = test::ScreenPicture::columns(black, 0, black.text.size()).second;
    const test::LinePlace grey{"front_desk@hakone.jp", black_end + 12, 12, 13};
    screen.draw(black, test::kDarkInk);
    screen.draw(grey, {185, 185, 185});

    const StackedLines stacked(text_dark_on_white(screen.image()));
    ASSERT_EQ(stacked.lines().size(), 1u);
    const image::RgbaImage& page = stacked.pages().front();
    // The right part of the page, where only grey letters lie.
    EXPECT_LT(darkest_in(page, 0, page.height, page.width * 3 / 5), 64);
}

// The longest run of dark pixels in any column of the page.
std::uint32_t tallest_stroke(const image::RgbaImage& page) {
    std::uint32_t tallest = 0;
    for (std::uint32_t x = 0; x < page.width; ++x) {
        for (std::uint32_t y = 0, run = 0; y < page.height; ++y) {
            run = page.pixels[(std::size_t{y} * page.width + x) * 4] < 128 ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

// A text cursor is left out of its line on the page wherever it stands: from the line's highest
// letter's height or above it, touching the letter before it (joined to it in one shape of ink) or
// clear of the last one. The page then shows no stroke taller than the letters' own.
TEST(ScreenLines, ATextCursorIsLeftOutWhereverItStandsOnItsLine) {
    const test::LinePlace line{"k.ogawa-77@mail.hokuriku.com", 20, 12, 13};
    test::ScreenPicture plain(360, 50, test::kWhite);
    plain.draw(line, test::kDarkInk);
    std::int32_t top = 50, bottom = 0;
    for (const test::Point& p : plain.letters(line, 0, line.text.size())) {
        top = std::min(top, std::int32_t(p.y)), bottom = std::max(bottom, std::int32_t(p.y) + 1);
    }
    const std::uint32_t letters = tallest_stroke(StackedLines(text_dark_on_white(plain.image())).pages().front());
    const struct {
        const char* name;
        std::int32_t x, top;
    } cases[] = {
        {"level with the letters, after the at sign", test::ScreenPicture::columns(line, 0, 11).second, top},
        {"above the letters, after the at sign", test::ScreenPicture::columns(line, 0, 11).second, top - 3},
        {"above the letters, after the last one", test::ScreenPicture::columns(line, 0, line.text.size()).second + 1,
         top - 3},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen = plain;
        screen.fill(c.x, c.top, 1, (bottom - top) * 3 / 2, test::kDarkInk);
        const StackedLines stacked(text_dark_on_white(screen.image()));
        ASSERT_EQ(stacked.pages().size(), 1u) << c.name;
        EXPECT_LE(tallest_stroke(stacked.pages().front()), letters + 1) << c.name;
    }
}

// Words read off the page come back in the screen's pixels, each with the line of the row it was
// read on, whatever lines the recogniser made of the page.
TEST(ScreenLines, WordsReadOffThePageLieWhereTheirLineIsOnTheScreen) {
    test::ScreenPicture screen(400, 100, test::kWhite);
    screen.draw({"first line of words", 30, 10, 16}, test::kDarkInk);
    screen.draw({"second line of words", 60, 50, 16}, test::kDarkInk);
    const StackedLines stacked(text_dark_on_white(screen.image()));
    ASSERT_EQ(stacked.lines().size(), 2u);
    const auto rows = inked_rows(stacked.pages().front());
    ASSERT_EQ(rows.size(), 2u);
    const auto word_on_row = [&](const char* text, std::pair<std::uint32_t, std::uint32_t> row) {
        return platform::OcrWordBox{text, platform::OcrBox{0, float(row.first), float(stacked.pages().front().width),
                                                           float(row.second - row.first)}};
    };
    // The recogniser read both rows as one line.
    const auto lines =
        stacked.on_screen(0, {{"first second", {word_on_row("first", rows[0]), word_on_row("second", rows[1])}}});
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const ScreenLine& line = stacked.lines()[i];
        ASSERT_EQ(lines[i].words.size(), 1u);
        const platform::OcrBox& box = *lines[i].words[0].box;
        EXPECT_NEAR(box.x, line.left, 1) << i;
        EXPECT_NEAR(box.x + box.width, line.right, 1) << i;
        EXPECT_NEAR(box.y, line.top, 1) << i;
        EXPECT_NEAR(box.y + box.height, line.bottom, 1) << i;
    }
    EXPECT_EQ(lines[1].text, "second");
}

}  // namespace
}  // namespace zv::privacy
