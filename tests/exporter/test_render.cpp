/*
 * Drives render_step_image with small synthetic pictures and checks single pixels of the result,
 * so that each edge, colour and rounding rule is pinned to exact coordinates. The helpers build a
 * picture, encode it to PNG, wrap annotations into a CaptureItem and return the decoded output;
 * the tests then add crops, cutouts, frames or captions to the capture itself. Some tests combine
 * edits to fix their order: redaction before magnifying, and the caption after the frame. The
 * colour parser and the JPEG encoder are tested here too, as both decide which colours end up in
 * the output.
 */
#include "exporter/picture/render.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "exporter/export_context.hpp"
#include "exporter/hex_color.hpp"
#include "exporter/picture/render_constants.hpp"
#include "image/image_codec.hpp"
#include "support/fake_text_drawing.hpp"

namespace zv::exporter {
namespace {

using model::AnnotationItem;
using model::CaptureItem;

// Expected wherever an annotation carries no usable colour: a style left empty draws in it, and
// parse_hex_color returns it for text it cannot read.
constexpr Rgba kRed{0xEF, 0x44, 0x44, 255};
// The outline of a spotlight without a colour of its own; the other kinds tested here draw in kRed
// instead.
constexpr Rgba kYellow{0xFA, 0xCC, 0x15, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Every pixel different from its neighbours, so that moved or changed pixels show.
RgbaImage gradient(std::uint32_t width, std::uint32_t height) {
    RgbaImage image = blank_image(width, height, kBlack);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The casts wrap at 256, so pixel (5, 300) has the same colour as (5, 44). Compare
            // positions that are not a multiple of 256 apart, or a shift goes unnoticed.
            set_pixel(image, x, y,
                      Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                           static_cast<std::uint8_t>(x * 7 + y * 3), 255});
        }
    }
    return image;
}

// PNG is lossless, so the tests can demand exact colours after the round trip through encoder and
// decoder.
std::vector<std::uint8_t> png(const RgbaImage& image) { return zv::image::encode_png(image).value(); }

// A style left out stays default-constructed, which makes the renderer fall back to its own
// colour, stroke width and font size for the kind.
AnnotationItem annotation(std::string kind, model::AnnotationGeometry geometry, model::AnnotationStyle style = {}) {
    AnnotationItem item;
    item.kind = std::move(kind);
    item.geometry = std::move(geometry);
    item.style = std::move(style);
    return item;
}
// The last two numbers are width and height, not a second corner; line() below takes two end
// points instead.
model::AnnotationGeometry rect(double x, double y, double w, double h) { return {model::RectShape{x, y, w, h}}; }
model::AnnotationGeometry line(double x1, double y1, double x2, double y2) {
    return {model::LineShape{{x1, y1, x2, y2}}};
}
// Leaves the colour unset, so shapes built with it are expected in kRed.
model::AnnotationStyle stroke(double width) {
    model::AnnotationStyle style;
    style.stroke_width = width;
    return style;
}

// Takes the picture as pixels but hands it over as PNG bytes, so every test also passes through
// the decoding step.
RgbaImage render(const RgbaImage& stored, const CaptureItem& capture,
                 std::optional<std::string_view> brand = std::nullopt, const RenderContext& context = {}) {
    auto rendered = render_step_image(png(stored), capture, brand, context);
    // ASSERT_TRUE would not compile in a function that returns a value. After a failure the test
    // therefore goes on with an empty 0 × 0 picture.
    EXPECT_TRUE(rendered) << (rendered ? "" : rendered.error());
    return rendered ? std::move(*rendered) : RgbaImage{};
}

// For tests of a single annotation; those that need several, or other edits, fill a CaptureItem
// and call render() directly.
RgbaImage render_one(const RgbaImage& stored, AnnotationItem item) {
    CaptureItem capture;
    capture.annotations.push_back(std::move(item));
    return render(stored, capture);
}

// Comparing the whole pixel vector shows that an unedited capture is not resampled, recoloured or
// padded on its way through.
TEST(RenderStepImage, WithoutEditsGivesTheStoredPicture) {
    const RgbaImage stored = gradient(37, 23);
    const RgbaImage rendered = render(stored, CaptureItem{});
    EXPECT_EQ(rendered.width, 37u);
    EXPECT_EQ(rendered.height, 23u);
    EXPECT_EQ(rendered.pixels, stored.pixels);
}

// Only the prefix of the message is fixed here; whatever follows it may change without breaking
// the test.
TEST(RenderStepImage, BytesThatAreNoPictureFailToLoad) {
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    const auto rendered = render_step_image(text, CaptureItem{}, std::nullopt, {});
    ASSERT_FALSE(rendered);
    EXPECT_TRUE(rendered.error().starts_with("画像読み込み失敗: ")) << rendered.error();
}

// Leading number signs may be absent or repeated, and digits may be in either case. Five digits,
// or a sixth that is not hexadecimal, give kRed rather than a partly read colour.
TEST(HexColor, ReadsSixDigitsAfterAnyNumberSigns) {
    const struct {
        std::optional<std::string_view> text;
        Rgba color;
    } cases[] = {
        {"#3b82f6", {0x3B, 0x82, 0xF6, 255}},
        {"##ef4444", kRed},
        {"00FF7f", {0, 255, 127, 255}},
        {"#ef4444ff", kRed},
        {"#12345g", kRed},
        {"#12345", kRed},
        {"", kRed},
        {std::nullopt, kRed},
        {"#FACC15", kYellow},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.color) << c.text.value_or("(none)");
}

// The square at 10 with side 20 is outlined on columns and rows 10, 11, 28 and 29, while the
// bright area reaches one further, to 30. Darkening starts at 31 on the right and at 9 above.
TEST(RenderStepImage, SpotlightDarkensOutsideAndOutlinesItsSquare) {
    const RgbaImage stored = blank_image(100, 100, Rgba{200, 100, 50, 255});
    const RgbaImage out = render_one(stored, annotation("spotlight", rect(10, 10, 20, 20)));
    const Rgba bright{200, 100, 50, 255};
    // The precision matters: 0.42 as a float is slightly too small, but the float product 200 ×
    // 0.42 rounds back to 84. Multiplying that float in double precision would give 83.999997,
    // which truncates to 83.
    const Rgba dark{84, 42, 21, 255};  // × 0.42 in single precision, truncated
    EXPECT_EQ(get_pixel(out, 31, 20), dark);
    EXPECT_EQ(get_pixel(out, 20, 9), dark);
    EXPECT_EQ(get_pixel(out, 30, 30), bright);  // column and row 30 stay bright, without outline
    EXPECT_EQ(get_pixel(out, 30, 20), bright);
    EXPECT_EQ(get_pixel(out, 20, 20), bright);
    for (const auto& [x, y] : {std::pair{10, 10}, {11, 20}, {29, 29}, {28, 15}, {20, 28}}) {
        EXPECT_EQ(get_pixel(out, x, y), kYellow) << x << "," << y;
    }
    // The first pixel inside the corner, which shows that the outline is two pixels thick.
    EXPECT_EQ(get_pixel(out, 12, 12), bright);

    model::AnnotationStyle invalid;
    // An unreadable colour is not treated like a missing one: it gives kRed, not the spotlight's
    // own yellow.
    invalid.color = "#12";
    const RgbaImage red = render_one(stored, annotation("spotlight", rect(10, 10, 20, 20), invalid));
    EXPECT_EQ(get_pixel(red, 10, 10), kRed);
}

TEST(RenderStepImage, BadgeRadiusFollowsTheFontSize) {
    const struct {
        std::optional<double> font_size;
        std::int64_t radius;
    } cases[] = {{14, 15}, {100, 68}, {2, 8}, {std::nullopt, 15}};
    // The radius does not grow in proportion to the font size: 2 gives 8, 14 gives 15 and 100
    // gives 68. No font size at all counts like 14.
    for (const auto& c : cases) {
        model::AnnotationStyle style;
        style.font_size = c.font_size;
        // The point (99.6, 100.4) must be rounded to (100, 100); truncating would put the centre
        // on column 99 and move the rim off the pixels checked below.
        const RgbaImage out =
            render_one(blank_image(200, 200, kBlack), annotation("badge", {model::PointShape{99.6, 100.4}}, style));
        const std::int64_t r = c.radius;
        // For radius 15 the rim is white at column 115, column 116 is untouched and column 112 is
        // already filled, so the radius counts the rim in.
        EXPECT_EQ(get_pixel(out, 100 + r, 100), render::kWhite) << r;  // the rim
        EXPECT_EQ(get_pixel(out, 100, 100 - r), render::kWhite) << r;
        EXPECT_EQ(get_pixel(out, 100 + r + 1, 100), kBlack) << r;
        EXPECT_EQ(get_pixel(out, 100 + r - 3, 100), kRed) << r;
        EXPECT_EQ(get_pixel(out, 100, 100), kRed) << r;
    }
}

TEST(RenderStepImage, EllipsesAreClosedOutlines) {
    // A small circle, a wide ellipse and a very flat one, whose curve runs almost level for long
    // stretches and bends sharply at the ends.
    for (const auto& [w, h] : {std::pair{10.0, 10.0}, {100.0, 60.0}, {300.0, 8.0}}) {
        const RgbaImage out =
            render_one(blank_image(400, 200, kBlack), annotation("ellipse", rect(20, 30, w, h), stroke(1)));
        const double cx = 20 + w / 2, cy = 30 + h / 2;
        // Every point of the curve has a drawn pixel next to it: no gaps between the stamps.
        for (int i = 0; i < 720; ++i) {
            // Half a degree per step, so 720 steps go round once.
            const double angle = i * std::numbers::pi / 360;
            const auto x = static_cast<std::uint32_t>(std::lround(cx + w / 2 * std::cos(angle)));
            const auto y = static_cast<std::uint32_t>(std::lround(cy + h / 2 * std::sin(angle)));
            bool near = false;
            // The unsigned subtraction cannot wrap, since the shapes start at column 20 and row
            // 30; the far side stays inside 400 × 200 as well.
            for (std::uint32_t dy = y - 1; dy <= y + 1; ++dy) {
                for (std::uint32_t dx = x - 1; dx <= x + 1; ++dx) near = near || get_pixel(out, dx, dy) == kRed;
            }
            EXPECT_TRUE(near) << w << "x" << h << " at " << i;
        }
        // The centre stays paper: the shape is outlined, not filled.
        EXPECT_EQ(get_pixel(out, static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy)), kBlack);
    }
}

// Ellipses 1e17 wide with a stroke of 3,469 pixels, as a stored guide may hold them: drawn at the
// cost of the picture, and inside it what the shape covers there. Near an end such an ellipse runs
// flat for far longer than the picture is wide, so the picture holds millions of its steps there.
TEST(RenderStepImage, EllipsesFarWiderThanThePictureDrawTheirPartInside) {
    // A brush 3,469 wide reaches 1,734 pixels either side of its centre: −1,700 + 1,734 = 34 for
    // the top, 2,736 − 1,734 = 1,002 for the left end. Doubles near 5e16 lie 8 apart, and 960 and
    // 2,736 are multiples of 8, so both positions survive the sums with 5e16 exactly. Other
    // offsets could shift the expected borders.
    const struct {
        const char* what;
        model::AnnotationGeometry shape;
        std::function<bool(std::uint32_t, std::uint32_t)> inked;
    } cases[] = {
        {"top flat across the picture at row -1,700: the brush reaches rows 0 to 34",
         rect(960 - 5e16, -1700, 1e17, 1e6), [](std::uint32_t, std::uint32_t y) { return y <= 34; }},
        {"left end at (2,736, 540): the brush reaches every row from column 1,002 on", rect(2736, 340, 1e17, 400),
         [](std::uint32_t x, std::uint32_t) { return x >= 1002; }},
    };
    for (const auto& c : cases) {
        const RgbaImage out = render_one(blank_image(1920, 1080, kBlack), annotation("ellipse", c.shape, stroke(3469)));
        // Columns 1,001 and 1,002 and rows 34 and 35 lie on either side of the expected borders,
        // so an error of one pixel shows in one of the cases.
        for (const std::uint32_t x : {0u, 700u, 1001u, 1002u, 1919u}) {
            for (const std::uint32_t y : {0u, 34u, 35u, 540u, 1079u}) {
                EXPECT_EQ(get_pixel(out, x, y), c.inked(x, y) ? kRed : kBlack) << c.what << " at " << x << "," << y;
            }
        }
    }
}

// Without a length the line has no direction, and the head is expected as if it pointed right: its
// arms run back to the left from (50, 50). The ends follow from 16 × cos 2.6 = −13.7 and 16 × sin
// 2.6 = 8.2.
TEST(RenderStepImage, ArrowWithCoincidentPointsStillDrawsItsHead) {
    const RgbaImage out =
        render_one(blank_image(100, 100, kBlack), annotation("arrow", line(50, 50, 50, 50), stroke(1)));
    EXPECT_EQ(get_pixel(out, 50, 50), kRed);
    EXPECT_EQ(get_pixel(out, 36, 58), kRed);  // 16 pixels at 2.6 radians: lower left
    EXPECT_EQ(get_pixel(out, 36, 42), kRed);  // and upper left
    // Halfway along the lower arm, so the arm is a drawn line and not just its end point.
    EXPECT_EQ(get_pixel(out, 43, 54), kRed);
    // The mirror side and the pixel right of the tip stay empty, which fixes the direction of the
    // head and the one-pixel stroke.
    EXPECT_EQ(get_pixel(out, 64, 50), kBlack);
    EXPECT_EQ(get_pixel(out, 51, 50), kBlack);
}

TEST(RenderStepImage, LinesAndBoxesClipAndStayCheapAtAnySize) {
    // The stroke of 3e9 is more than a signed 32-bit integer holds, yet it must still cover the
    // picture from corner to corner.
    const RgbaImage covered =
        render_one(blank_image(50, 40, kBlack), annotation("arrow", line(-1e15, 5, 1e15, 7), stroke(3e9)));
    EXPECT_EQ(get_pixel(covered, 0, 0), kRed);
    EXPECT_EQ(get_pixel(covered, 49, 39), kRed);

    // A stroke of 5 is centred on a line, so row 20 paints rows 18 to 22. The arrow's head lies
    // near column 1e12 and plays no part here.
    const RgbaImage far_line =
        render_one(blank_image(50, 40, kBlack), annotation("arrow", line(-1e12, 20, 1e12, 20), stroke(5)));
    EXPECT_EQ(get_pixel(far_line, 25, 18), kRed);
    EXPECT_EQ(get_pixel(far_line, 25, 22), kRed);
    EXPECT_EQ(get_pixel(far_line, 25, 23), kBlack);

    // Unlike a line, a box keeps its stroke inside its rectangle: it spans rows −2 to 17, and the
    // lower edge takes the last five of them.
    const RgbaImage box = render_one(blank_image(50, 40, kBlack), annotation("box", rect(-2, -2, 1e12, 20), stroke(5)));
    EXPECT_EQ(get_pixel(box, 10, 0), kRed);     // top edge: rows −2 … 2
    EXPECT_EQ(get_pixel(box, 10, 3), kBlack);
    EXPECT_EQ(get_pixel(box, 10, 13), kRed);    // bottom edge: rows 13 … 17
    EXPECT_EQ(get_pixel(box, 10, 18), kBlack);
    EXPECT_EQ(get_pixel(box, 0, 12), kRed);     // left edge
    EXPECT_EQ(get_pixel(box, 49, 5), kBlack);   // the right edge is far off
}

// The fill keeps its alpha of 245 in the output instead of being blended with the black below. The
// default outline covers columns 10 to 12 over it, and column 40 is the first one outside.
TEST(RenderStepImage, CalloutFillsThenOutlines) {
    const RgbaImage out = render_one(blank_image(60, 60, kBlack), annotation("callout", rect(10, 10, 30, 20)));
    EXPECT_EQ(get_pixel(out, 20, 20), (Rgba{255, 251, 235, 245}));
    EXPECT_EQ(get_pixel(out, 12, 20), kRed);
    EXPECT_EQ(get_pixel(out, 13, 20), (Rgba{255, 251, 235, 245}));
    EXPECT_EQ(get_pixel(out, 40, 20), kBlack);
}

// Kinds are matched with their case, and each needs the shape it is meant for. A mismatch draws
// nothing at all, so the spotlight given a line does not darken the picture either.
TEST(RenderStepImage, UnknownKindsAndShapesAreLeftOut) {
    const RgbaImage stored = gradient(40, 40);
    CaptureItem capture;
    capture.annotations = {annotation("box", {model::PointShape{5, 5}}), annotation("Box", rect(5, 5, 10, 10)),
                           annotation("star", rect(5, 5, 10, 10)), annotation("badge", rect(5, 5, 10, 10)),
                           annotation("spotlight", line(1, 2, 3, 4))};
    EXPECT_EQ(render(stored, capture).pixels, stored.pixels);
}

// Enlarging is by 1.6, and the position is limited so that the copy ends with the picture: 200 −
// 16 = 184 and 100 − 16 = 84.
TEST(RenderStepImage, MagnifierAtTheCornerIsPushedBackInside) {
    const RgbaImage stored = gradient(200, 100);
    const RgbaImage out = render_one(stored, annotation("magnifier", rect(190, 90, 10, 10)));
    // The 10 × 10 corner grows to 16 × 16 and sits at (184, 84), outlined 3 pixels thick.
    EXPECT_EQ(get_pixel(out, 184, 84), kRed);
    EXPECT_EQ(get_pixel(out, 199, 99), kRed);
    EXPECT_EQ(get_pixel(out, 183, 84), get_pixel(stored, 183, 84));
    EXPECT_EQ(get_pixel(out, 184, 83), get_pixel(stored, 184, 83));
    EXPECT_NE(get_pixel(out, 191, 91), get_pixel(stored, 191, 91));  // enlarged content inside
}

TEST(RenderStepImage, CropKeepsTheTruncatedRegion) {
    const RgbaImage stored = gradient(100, 80);
    CaptureItem capture;
    // Width and height are truncated on their own: 30.5 gives 30. Truncating the right edge 10.9 +
    // 30.5 = 41.4 and subtracting 10 would give 31.
    capture.crop = model::Rect{10.9, 20.9, 30.5, 40.5};
    const RgbaImage cropped = render(stored, capture);
    EXPECT_EQ(cropped.width, 30u);
    EXPECT_EQ(cropped.height, 40u);
    EXPECT_EQ(get_pixel(cropped, 0, 0), get_pixel(stored, 10, 20));
    EXPECT_EQ(get_pixel(cropped, 29, 39), get_pixel(stored, 39, 59));

    // A start beyond the picture and a width of zero still leave one column, while the negative
    // top and the huge height are limited to the 80 rows there are.
    capture.crop = model::Rect{500, -3, 0, 1e9};
    const RgbaImage corner = render(stored, capture);
    EXPECT_EQ(corner.width, 1u);
    EXPECT_EQ(corner.height, 80u);
}

TEST(RenderStepImage, HorizontalCutoutsRemoveRowsWhenEnoughRemains) {
    const RgbaImage stored = gradient(30, 400);
    const struct {
        double start, end;
        std::uint32_t height;
    } cases[] = {{100, 300, 214}, {100, 390, 124}, {0, 390, 400}, {300, 100, 400}, {200, 200, 400}, {99.4, 300.5, 212}};
    for (const auto& c : cases) {
        CaptureItem capture;
        capture.cutouts.push_back(model::CutoutItem{"cut", "horizontal", c.start, c.end, "straight"});
        const RgbaImage out = render(stored, capture);
        EXPECT_EQ(out.width, 30u);
        EXPECT_EQ(out.height, c.height) << c.start << "-" << c.end;
    }
    CaptureItem capture;
    capture.cutouts.push_back(model::CutoutItem{"cut", "horizontal", 100, 300, "straight"});
    const RgbaImage out = render(stored, capture);
    EXPECT_EQ(get_pixel(out, 5, 99), get_pixel(stored, 5, 99));
    // The gap takes rows 100 to 113, so row 114 shows the first row after the cut.
    EXPECT_EQ(get_pixel(out, 5, 114), get_pixel(stored, 5, 300));
    EXPECT_EQ(get_pixel(out, 5, 100), render::kCutoutGap);
    // The two straight edge lines lie 3 and 11 rows into the gap, with gap colour on both sides of
    // them.
    EXPECT_EQ(get_pixel(out, 5, 103), render::kCutoutEdge);
    EXPECT_EQ(get_pixel(out, 5, 111), render::kCutoutEdge);
    EXPECT_EQ(get_pixel(out, 5, 104), render::kCutoutGap);
}

TEST(RenderStepImage, JaggedVerticalCutoutEdgesStepEverySixRows) {
    CaptureItem capture;
    capture.cutouts.push_back(model::CutoutItem{"cut", "vertical", 100, 300, "jagged"});
    const RgbaImage out = render(gradient(400, 30), capture);
    EXPECT_EQ(out.width, 214u);
    EXPECT_EQ(out.height, 30u);
    for (std::uint32_t row = 0; row < 30; ++row) {
        // Rows 0 to 5 have their edges at columns 105 and 113, rows 6 to 11 at 101 and 109, and so
        // on. The edge jumps between the two without a slanted link, so column 103 stays gap
        // colour on every row.
        const std::uint32_t shift = (row / 6) % 2 == 0 ? 4 : 0;  // columns 100 + 3 ± 2 and 100 + 11 ± 2
        EXPECT_EQ(get_pixel(out, 101 + shift, row), render::kCutoutEdge) << row;
        EXPECT_EQ(get_pixel(out, 109 + shift, row), render::kCutoutEdge) << row;
        EXPECT_EQ(get_pixel(out, 103, row), render::kCutoutGap) << row;
    }
}

TEST(RenderStepImage, FramesGrowThePicture) {
    const RgbaImage stored = gradient(300, 200);
    const struct {
        const char* preset;
        std::optional<std::string_view> brand;
        std::uint32_t width, height;
        Rgba background;
    } cases[] = {
        {"brand_card", "#112233", 348, 248, {0x11, 0x22, 0x33, 255}},
        {"brand_card", std::nullopt, 348, 248, kRed},
        {"clean_shadow", "#112233", 328, 228, render::kFrameBackground},
        {"none", "#112233", 300, 200, get_pixel(stored, 0, 0)},
    };
    for (const auto& c : cases) {
        CaptureItem capture;
        capture.frame_style = model::FrameStyle{c.preset};
        const RgbaImage out = render(stored, capture, c.brand);
        EXPECT_EQ(out.width, c.width) << c.preset;
        EXPECT_EQ(out.height, c.height) << c.preset;
        EXPECT_EQ(get_pixel(out, 0, 0), c.background) << c.preset;
    }
    CaptureItem capture;
    capture.frame_style = model::FrameStyle{"clean_shadow"};
    const RgbaImage out = render(stored, capture);
    // The picture starts at (14, 14) and ends at (313, 213), and the border is painted over its
    // outermost pixels rather than around them. That is why (15, 15) shows the stored pixel (1,
    // 1).
    EXPECT_EQ(get_pixel(out, 14, 14), render::kFrameBorder);
    EXPECT_EQ(get_pixel(out, 313, 213), render::kFrameBorder);
    EXPECT_EQ(get_pixel(out, 15, 15), get_pixel(stored, 1, 1));
    // The shadow shows beyond the lower right corner, three pixels past the border, and has ended
    // at (317, 218).
    EXPECT_EQ(get_pixel(out, 316, 216), render::kFrameShadow);
    EXPECT_EQ(get_pixel(out, 317, 218), render::kFrameBackground);
}

TEST(RenderStepImage, RedactionIsBurnedInBeforeTheMagnifierSeesIt) {
    // A 1-pixel checkerboard averages to one grey per mosaic block.
    RgbaImage stored = blank_image(48, 48, kBlack);
    for (std::uint32_t y = 0; y < 48; ++y) {
        // White falls where column and row are both even or both odd.
        for (std::uint32_t x = (y % 2); x < 48; x += 2) set_pixel(stored, x, y, render::kWhite);
    }
    CaptureItem capture;
    // The magnifier is listed first on purpose: drawn in list order, it would copy the
    // checkerboard before the redaction covers it.
    capture.annotations = {annotation("magnifier", rect(0, 0, 24, 24)), annotation("redact", rect(0, 0, 24, 24))};
    const RgbaImage out = render(stored, capture);
    // Nothing of the checkerboard is left where the redaction and its magnified copy lie.
    for (std::uint32_t y = 3; y < 20; ++y) {
        // Starting at 3 skips the magnifier's outline, whose red value of 239 would fail the range
        // below.
        for (std::uint32_t x = 3; x < 20; ++x) {
            const Rgba p = get_pixel(out, x, y);
            // The range leaves room for blocks that do not average to exactly half, but rules out
            // an untouched black pixel.
            EXPECT_TRUE(p.r > 60 && p.r < 200) << x << "," << y << ": " << int{p.r};
        }
    }
    EXPECT_EQ(get_pixel(out, 40, 40), get_pixel(stored, 40, 40));
}

TEST(RenderStepImage, CaptionBandComesLastOverTheFramedPicture) {
    const test::FakeTextDrawing drawing;
    CaptureItem capture;
    capture.image_file = "images/cap-1.png";
    // Captions are found by the address of the capture, so the very object named here must be the
    // one rendered. Setting its frame afterwards does not disturb that.
    const CaptionMap captions = {{&capture, "Open"}};
    capture.frame_style = model::FrameStyle{"clean_shadow"};
    const RgbaImage out = render(blank_image(300, 200, kBlack), capture, std::nullopt, {&captions, false, &drawing});
    // The frame adds 28 rows to the 200; the check must stop the test on a mismatch because row
    // 227 is read next.
    ASSERT_EQ(out.height, 228u);
    // The band darkens the frame's background at the bottom row.
    const Rgba bottom = get_pixel(out, 0, 227);
    // 0xF1 is 241, and 241 × 0.36 = 86.76 rounds to 87. Darkening before framing would leave this
    // row at the plain frame colour.
    EXPECT_EQ(bottom.r, static_cast<std::uint8_t>(std::lround(0xF1 * 0.36)));
    EXPECT_EQ(get_pixel(out, 0, 100), render::kFrameBackground);
}

// The pixels are fully transparent, so blending with any background would replace their colour by
// it. The tolerance of 6 allows for JPEG's losses, and the alpha comes back as 255 because JPEG
// stores none.
TEST(EncodeJpeg, DropsAlphaWithoutBlending) {
    const RgbaImage transparent = blank_image(32, 32, Rgba{200, 40, 60, 0});
    const auto jpeg = exporter::encode_jpeg(transparent);
    ASSERT_TRUE(jpeg);
    const auto decoded = zv::image::decode_image(*jpeg);
    ASSERT_TRUE(decoded);
    const Rgba p = get_pixel(*decoded, 16, 16);
    EXPECT_NEAR(p.r, 200, 6);
    EXPECT_NEAR(p.g, 40, 6);
    EXPECT_NEAR(p.b, 60, 6);
    EXPECT_EQ(p.a, 255);
}

}  // namespace
}  // namespace zv::exporter
