#include "privacy/screen_picture.hpp"

#include <gtest/gtest.h>

#include "support/screen_text.hpp"

namespace zv::privacy {
namespace {

std::uint8_t grey_at(const image::RgbaImage& picture, std::uint32_t x, std::uint32_t y) {
    return picture.pixels[(std::size_t{y} * picture.width + x) * 4];
}

// Text comes out dark on white whatever colours the screen drew it in, and so does every ground it
// stands on, even inside a ground of the other kind.
TEST(ScreenPicture, TurnsEveryTextDarkOnWhite) {
    using test::Rgb;
    constexpr Rgb kDark = test::kDarkInk, kWhite = test::kWhite, kWindow = {40, 40, 40};
    const struct {
        const char* name;
        Rgb window, ground, ink;
        std::int32_t pixels;
    } cases[] = {
        {"dark on white", kWhite, kWhite, kDark, 14},
        {"white on a selection", kWhite, {0, 120, 215}, kWhite, 12},
        {"light on a dark title bar", kWhite, {43, 43, 43}, {240, 240, 240}, 14},
        {"white on a red button", kWhite, {220, 53, 69}, kWhite, 16},
        {"dark on a light selection", kWhite, {204, 232, 255}, kDark, 12},
        {"dark in a white field of a dark window", kWindow, kWhite, kDark, 14},
        {"light on a dark window", kWindow, kWindow, {230, 230, 230}, 14},
        {"a large heading", kWhite, kWhite, kDark, 48},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen(400, 120, c.window);
        screen.fill(10, 10, 380, 100, c.ground);
        const test::LinePlace line{"Mail 03-1234", 30, 30, c.pixels};
        screen.draw(line, c.ink);
        const image::RgbaImage readable = text_dark_on_white(screen.image());
        ASSERT_EQ(readable.width, 400u);
        ASSERT_EQ(readable.height, 120u);
        // Pixels that are at least half letter stay darker than a faint edge.
        for (const test::Point& p : screen.letters(line, 0, line.text.size())) {
            ASSERT_LT(grey_at(readable, p.x, p.y), 160) << c.name << " at " << p.x << "," << p.y;
        }
        EXPECT_GT(grey_at(readable, 15, 15), 224) << c.name;  // the ground
        EXPECT_GT(grey_at(readable, 2, 2), 224) << c.name;    // the window around it
    }
}

}  // namespace
}  // namespace zv::privacy
