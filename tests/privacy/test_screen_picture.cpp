#include "privacy/screen_picture.hpp"

#include <gtest/gtest.h>

#include <array>

#include "support/screen_text.hpp"

namespace zv::privacy {
namespace {

std::uint8_t grey_at(const image::RgbaImage& picture, std::uint32_t x, std::uint32_t y) {
    return picture.pixels[(std::size_t{y} * picture.width + x) * 4];
}

// Text comes out dark on white whatever colours the screen drew it in, and so does every ground it
// stands on, even inside a ground of the other kind, in a picture hardly larger than the ground, or
// where the letters touch the edge of their ground.
TEST(ScreenPicture, TurnsEveryTextDarkOnWhite) {
    using test::Rgb;
    constexpr Rgb kDark = test::kDarkInk, kWhite = test::kWhite, kWindow = {40, 40, 40}, kSelection = {0, 120, 215};
    enum class Ground { around, tight };  // 10 pixels around the line, or from the top of its letters
    const struct {
        const char* name;
        Rgb window, ground, ink;
        std::int32_t pixels;
        std::uint32_t height = 120;
        Ground fit = Ground::around;
    } cases[] = {
        {"dark on white", kWhite, kWhite, kDark, 14},
        {"white on a selection", kWhite, kSelection, kWhite, 12},
        {"light on a dark title bar", kWhite, {43, 43, 43}, {240, 240, 240}, 14},
        {"white on a red button", kWhite, {220, 53, 69}, kWhite, 16},
        {"dark on a light selection", kWhite, {204, 232, 255}, kDark, 12},
        {"dark in a white field of a dark window", kWindow, kWhite, kDark, 14},
        {"light on a dark window", kWindow, kWindow, {230, 230, 230}, 14},
        {"a large heading", kWhite, kWhite, kDark, 48},
        {"white on a button in a small picture", kWhite, kSelection, kWhite, 16, 50},
        {"white on a selection its letters touch", kWhite, kSelection, kWhite, 14, 120, Ground::tight},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen(400, c.height, c.window);
        const test::LinePlace line{"Mail 03-1234", 30, std::int32_t(c.height) / 2 - c.pixels * 3 / 4, c.pixels};
        const std::vector<test::Point> letters = screen.letters(line, 0, line.text.size());
        const auto tops = std::ranges::min(letters, {}, &test::Point::y).y;
        const std::int32_t top = c.fit == Ground::tight ? std::int32_t(tops) : line.y - 10;
        screen.fill(10, top, 380, line.y + c.pixels * 3 / 2 + 10 - top, c.ground);
        screen.draw(line, c.ink);
        const image::RgbaImage readable = text_dark_on_white(screen.image());
        ASSERT_EQ(readable.width, 400u);
        ASSERT_EQ(readable.height, c.height);
        // Pixels that are at least half letter stay darker than a faint edge.
        for (const test::Point& p : letters) {
            ASSERT_LT(grey_at(readable, p.x, p.y), 160) << c.name << " at " << p.x << "," << p.y;
        }
        EXPECT_GT(grey_at(readable, 15, std::uint32_t(top) + 2), 224) << c.name;  // the ground
        EXPECT_GT(grey_at(readable, 2, 2), 224) << c.name;                       // the window around it
    }
}

// The outline of the selected cell of a table beside a dark bar at (150, 40), 240 by 41 pixels, that
// runs into the bar: four pixels thick, as it is drawn with its smoothed edges.
void draw_cell_outline(test::ScreenPicture& screen) {
    constexpr test::Rgb kOutline = {33, 115, 70};
    for (const auto& [x, y, w, h] : {std::array{10, 20, 142, 4}, {10, 41, 142, 4}, {10, 20, 4, 25}, {148, 20, 4, 25}}) {
        screen.fill(x, y, w, h, kOutline);
    }
}
constexpr test::Rgb kBar = {43, 43, 43};

// A bar stays the ground of its text where a dark line runs into it, though together they fill too
// little of their bounds to pass for a ground. The text in the cell stays on the cell.
TEST(ScreenPicture, TurnsLightTextDarkOnABarThatAnOutlineRunsInto) {
    test::ScreenPicture screen(400, 120, test::kWhite);
    screen.fill(150, 40, 240, 41, kBar);
    draw_cell_outline(screen);
    const test::LinePlace line{"mail 03-1234", 170, 50, 14}, cell{"Total", 20, 26, 12};
    screen.draw(line, {240, 240, 240});
    screen.draw(cell, test::kDarkInk);
    const image::RgbaImage readable = text_dark_on_white(screen.image());
    for (const test::LinePlace& text : {line, cell}) {
        for (const test::Point& p : screen.letters(text, 0, text.text.size())) {
            ASSERT_LT(grey_at(readable, p.x, p.y), 160) << text.text << " at " << p.x << "," << p.y;
        }
    }
    EXPECT_GT(grey_at(readable, 160, 44), 224);  // the bar
}

// A dark patch of a photograph in its place is none, though its dark pixels fill most of it: light
// specks, a fifth of it, leave it more broken than text leaves a bar. It keeps its darkness.
TEST(ScreenPicture, LeavesASpeckledPatchThatAnOutlineRunsIntoAsDark) {
    test::ScreenPicture screen(400, 120, test::kWhite);
    screen.fill(150, 40, 240, 41, kBar);
    for (std::int32_t y = 40; y + 4 <= 81; y += 9) {
        for (std::int32_t x = 150; x + 4 <= 390; x += 9) screen.fill(x, y, 4, 4, test::kWhite);
    }
    draw_cell_outline(screen);
    EXPECT_LT(grey_at(text_dark_on_white(screen.image()), 155, 45), 96);
}

// The thinnest strokes of light text on a dark title bar (an "l", a dot a pixel wide) are as bright
// as the page around the bar, as the pieces of a ground that letters cut off at its edge are; they
// are letters all the same: where the bar comes first on the screen, and where it runs into a dark
// desktop beside its window, which makes it part of a ground larger than the window.
TEST(ScreenPicture, KeepsThinLightStrokesOnADarkBarAsBrightAsThePage) {
    constexpr test::Rgb kPage = {238, 238, 238}, kBar = {43, 43, 43}, kInk = {240, 240, 240};
    for (const bool on_a_desktop : {false, true}) {
        const std::int32_t top = on_a_desktop ? 10 : 0;
        test::ScreenPicture screen(400, 200, on_a_desktop ? test::Rgb{30, 30, 30} : kPage);
        if (on_a_desktop) screen.fill(20, 0, 360, 110, kPage);  // the window
        screen.fill(0, top, on_a_desktop ? 300 : 380, 44, kBar);
        screen.fill(40, top + 14, 1, 14, kInk);  // an "l"
        screen.fill(48, top + 26, 2, 2, kInk);   // a dot
        const image::RgbaImage readable = text_dark_on_white(screen.image());
        EXPECT_LT(grey_at(readable, 40, top + 20), 160) << on_a_desktop;
        EXPECT_LT(grey_at(readable, 48, top + 26), 160) << on_a_desktop;
        EXPECT_GT(grey_at(readable, 30, top + 20), 224) << on_a_desktop;  // the bar
        EXPECT_GT(grey_at(readable, 200, 80), 224) << on_a_desktop;       // the page
    }
}

// The line under a link and the borders of a field run into the letters beside them; they are
// taken away, but the letters' strokes that cross them stay.
TEST(ScreenPicture, TakesRulesAwayAndKeepsTheLettersOnThem) {
    test::ScreenPicture screen(400, 80, test::kWhite);
    const test::LinePlace line{"happy query", 30, 26, 16};
    constexpr test::Rgb kBorder = {122, 122, 122};
    screen.fill(20, 14, 300, 1, kBorder), screen.fill(20, 60, 300, 1, kBorder);
    screen.fill(20, 14, 1, 47, kBorder), screen.fill(319, 14, 1, 47, kBorder);
    screen.draw(line, test::kDarkInk);
    const std::int32_t underline = test::ScreenPicture::below_base_line(line) + 1;
    const auto [left, right] = test::ScreenPicture::columns(line, 0, line.text.size());
    screen.fill(left, underline, right - left, 1, test::kDarkInk);
    const image::RgbaImage readable = text_dark_on_white(screen.image());

    const std::vector<test::Point> letters = screen.letters(line, 0, line.text.size());
    for (const test::Point& p : letters) ASSERT_LT(grey_at(readable, p.x, p.y), 160) << p.x << "," << p.y;
    std::size_t rule_left = 0;
    for (std::int32_t x = left; x < right; ++x) {
        // A descender crosses the line here, with its faint edge beside it.
        const bool crossed = std::ranges::any_of(letters, [&](const test::Point& p) {
            return std::abs(std::int32_t(p.x) - x) <= 1 && p.y > std::uint32_t(underline);
        });
        if (!crossed && grey_at(readable, std::uint32_t(x), std::uint32_t(underline)) < 160) ++rule_left;
    }
    EXPECT_EQ(rule_left, 0u);
    for (const auto& [x, y] : {std::pair{100u, 14u}, std::pair{100u, 60u}, std::pair{20u, 40u}, std::pair{319u, 40u}}) {
        EXPECT_GT(grey_at(readable, x, y), 224) << x << "," << y;
    }
}

}  // namespace
}  // namespace zv::privacy
