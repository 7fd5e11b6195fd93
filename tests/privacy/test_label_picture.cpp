/*
 * Checks how the picture of a control is prepared for reading its label: the label is isolated,
 * enlarged and set dark on white, and a flag tells whether it is a single line. Controls are drawn
 * with known label bounds, and dark_ink measures the prepared result for comparison. A picture
 * without anything like a letter must give no result.
 */
#include "privacy/label_picture.hpp"

#include <gtest/gtest.h>

#include "control_pictures.hpp"

namespace zv::privacy {
namespace {

struct Ink {
    // The bounds are half-open: right and bottom lie one past the last dark pixel. The extreme
    // start values let the first pixel set all four, and right then is at least 1, which any()
    // relies on. Check any() before the sizes, since without ink the unsigned subtraction wraps
    // round to 1.
    std::uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
    bool any() const { return right > 0; }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// The bounds of the dark pixels of a prepared picture, which is grey on white.
Ink dark_ink(const zv::image::RgbaImage& image) {
    Ink ink;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // The picture is grey, so the red byte alone gives the brightness.
            if (image.pixels[(std::size_t(y) * image.width + x) * 4] < 128) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }
    return ink;
}

TEST(LabelPicture, KeepsOnlyTheLabelOfButtonsCheckBoxesRadioButtonsAndIconButtons) {
    const struct {
        const char* name;
        test::ControlPicture control;
    } cases[] = {
        {"wide button", test::push_button("OK")},
        {"check box", test::check_box("checkbutton")},
        {"radio button", test::radio_button("radiobutton")},
        {"icon before the label", test::icon_button("Undo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = prepare_label_picture(c.control.image);
        ASSERT_TRUE(prepared);
        EXPECT_TRUE(prepared->single_line);
        const Ink ink = dark_ink(prepared->image);
        ASSERT_TRUE(ink.any());
        // The label alone, scaled up about evenly: no border, mark or icon beside it widens its ink.
        const double scale = ink.height() / c.control.text_ink.h;
        EXPECT_GT(scale, 1.5);
        // Width and height must grow by nearly the same factor. At a scale of 2, the width may
        // have grown 1.5 to 2.5 times; a border left in would stretch it far beyond that.
        EXPECT_NEAR(ink.width() / c.control.text_ink.w, scale, 0.25 * scale);
        // White all round it.
        EXPECT_GE(ink.left, 8u);
        EXPECT_GE(ink.top, 8u);
        EXPECT_LE(ink.right + 8, prepared->image.width);
        EXPECT_LE(ink.bottom + 8, prepared->image.height);
    }
}

TEST(LabelPicture, LightTextOnADarkFaceComesOutDarkOnWhite) {
    test::Canvas canvas(200, 40, "Apply", 60, 16);
    // The face goes from 246 to 9, so the preparation has to detect the dark background and turn
    // the picture round.
    canvas.invert();
    const auto prepared = prepare_label_picture(canvas.done().image);
    ASSERT_TRUE(prepared);
    const zv::image::RgbaImage& image = prepared->image;
    EXPECT_EQ(image.pixels[0], 255);
    EXPECT_TRUE(dark_ink(image).any());
}

TEST(LabelPicture, TwoLinesAreNotReadAsOne) {
    test::DrawnPicture drawn =
        test::draw_text_picture(220, 80, {{"First line", 10, 8, 16}, {"Second line", 10, 44, 16}}, test::kFace);
    const auto prepared = prepare_label_picture(zv::image::decode_image(drawn.png).value());
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->single_line);
}

TEST(LabelPicture, NothingWhereNoLetterStandsOut) {
    test::Canvas flat(100, 30, "", 0, 14);
    EXPECT_FALSE(prepare_label_picture(flat.done().image));

    test::Canvas dash(100, 30, "", 0, 14);
    dash.fill(40, 14, 20, 2, 30, 30, 30);  // a minus sign or a separator: lower than any letter
    EXPECT_FALSE(prepare_label_picture(dash.done().image));

    EXPECT_FALSE(prepare_label_picture(test::push_button("").image));  // the border alone
    // A picture of no size gives no result either.
    EXPECT_FALSE(prepare_label_picture(zv::image::RgbaImage{}));
}

}  // namespace
}  // namespace zv::privacy
