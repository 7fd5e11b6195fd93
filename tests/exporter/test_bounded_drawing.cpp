// A step picture's drawing bounded by the picture and by what a capture may carry: each annotation
// drawn at the cost of the part of the picture it covers, giving the picture that drawing them one by
// one over the whole picture gives, every redaction however many, and no more of the other
// annotations or cut bands than a capture holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "exporter/picture/picture_edits.hpp"
#include "exporter/picture/render.hpp"
#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"
#include "model/annotation_limit.hpp"

namespace zv::exporter {
namespace {

using model::AnnotationItem;
using model::CaptureItem;

// Every pixel different from its neighbours, so that any misplaced pixel shows.
RgbaImage gradient(std::uint32_t width, std::uint32_t height) {
    RgbaImage image = blank_image(width, height, Rgba{});
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            set_pixel(image, x, y,
                      Rgba{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
                           static_cast<std::uint8_t>(x * 7 + y * 11), 255});
        }
    }
    return image;
}

AnnotationItem rect_annotation(std::string kind, double x, double y, double w, double h,
                               std::optional<double> stroke = std::nullopt) {
    AnnotationItem item;
    item.kind = std::move(kind);
    item.geometry.shape = model::RectShape{x, y, w, h};
    item.style.stroke_width = stroke;
    return item;
}

RgbaImage rendered(const std::vector<std::uint8_t>& stored, const CaptureItem& capture) {
    auto image = render_step_image(stored, capture, std::nullopt, {});
    EXPECT_TRUE(image) << (image ? "" : image.error());
    return image ? std::move(image).value() : RgbaImage{};
}

// Each spotlight as the picture shows it drawn alone, one after the other: everything outside its
// rectangle (edges included) darkened, then its outline.
void draw_spotlight_alone(RgbaImage& image, const AnnotationItem& item) {
    const auto& r = std::get<model::RectShape>(item.geometry.shape);
    const std::int64_t x0 = round_to_i32(r.x), y0 = round_to_i32(r.y);
    const std::int64_t x1 = round_to_i32(r.x + r.w), y1 = round_to_i32(r.y + r.h);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
            std::uint8_t* p = pixel_at(image, x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(static_cast<float>(p[c]) * 0.42f);
        }
    }
    const std::int32_t stroke = item.style.stroke_width ? std::max(round_to_i32(*item.style.stroke_width), 1) : 2;
    draw_rect_outline(image, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                      std::max(static_cast<std::int32_t>(x1 - x0), 1), std::max(static_cast<std::int32_t>(y1 - y0), 1),
                      stroke, Rgba{0xFA, 0xCC, 0x15, 255});
}

// Spotlights that overlap, lie partly or wholly off the picture, are turned inside out, are drawn
// more often over one pixel than it takes to darken it to black, and outline over one another.
TEST(BoundedDrawing, SpotlightsDarkenAsIfEachWereDrawnInTurn) {
    const RgbaImage stored = gradient(60, 40);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-15, 70), side(-10, 50);
    std::uniform_int_distribution<int> stroke(0, 30);
    for (int round = 0; round < 20; ++round) {
        CaptureItem capture;
        RgbaImage expected = stored;
        const int count = 1 + round % 9;
        for (int i = 0; i < count; ++i) {
            const int width = stroke(random);
            auto item = rect_annotation("spotlight", at(random), at(random), side(random), side(random),
                                        width == 0 ? std::nullopt : std::optional<double>(width));
            draw_spotlight_alone(expected, item);
            capture.annotations.push_back(std::move(item));
        }
        ASSERT_EQ(rendered(image::encode_png(stored).value(), capture).pixels, expected.pixels) << "round " << round;
    }
}

// The picture as the stored mosaic leaves it after each of the rectangles in turn.
RgbaImage mosaicked_one_by_one(RgbaImage image, const std::vector<model::Rect>& rects) {
    for (const model::Rect& rect : rects) image::mosaic_regions(image, std::span(&rect, 1));
    return image;
}

// However many redactions a capture carries, every one burns in as the stored picture's mosaic does:
// 1,200 of them, one in each 16 x 16 cell of the picture, each of its own size and place in its cell.
TEST(BoundedDrawing, EveryRedactionBurnsInAsTheStoredMosaicDoesHoweverMany) {
    const RgbaImage stored = gradient(640, 480);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> offset(0, 4);
    CaptureItem capture;
    std::vector<model::Rect> rects;
    for (int cell = 0; cell < 40 * 30; ++cell) {
        const int x = cell % 40 * 16 + offset(random), y = cell / 40 * 16 + offset(random);
        const int w = std::uniform_int_distribution<int>(1, cell % 40 * 16 + 16 - x)(random);
        const int h = std::uniform_int_distribution<int>(1, cell / 40 * 16 + 16 - y)(random);
        rects.push_back(
            {static_cast<double>(x), static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)});
        capture.annotations.push_back(rect_annotation("redact", x, y, w, h));
    }
    EXPECT_EQ(rendered(image::encode_png(stored).value(), capture).pixels, mosaicked_one_by_one(stored, rects).pixels);
}

// An outline of any thickness fills exactly its four bands, each pixel once however they overlap.
TEST(BoundedDrawing, OutlinesOfAnyThicknessCoverTheirFourBands) {
    const struct {
        std::int32_t left, top, width, height, thickness;
    } cases[] = {
        {5, 5, 20, 10, 1},  {5, 5, 20, 10, 4},        {5, 5, 20, 10, 6}, {5, 5, 20, 10, 11},
        {5, 5, 20, 10, 40}, {-8, 3, 50, 4, 3},        {2, 2, 1, 30, 5},  {10, 10, 0, 12, 3},
        {10, 10, 12, 0, 3}, {-20, -20, 100, 100, 70}, {3, 4, -5, 6, 2},  {30, 1, 6, 60, 2},
    };
    const Rgba ink{9, 8, 7, 255};
    for (const auto& c : cases) {
        RgbaImage drawn = blank_image(40, 30, Rgba{});
        draw_rect_outline(drawn, c.left, c.top, c.width, c.height, c.thickness, ink);
        RgbaImage expected = blank_image(40, 30, Rgba{});
        const std::int64_t t = std::max(c.thickness, 1);
        for (std::int64_t y = 0; y < 30; ++y) {
            for (std::int64_t x = 0; x < 40; ++x) {
                const bool across = x >= c.left && x < std::int64_t{c.left} + c.width;
                const bool down = y >= c.top && y < std::int64_t{c.top} + c.height;
                const bool top_or_bottom = (y >= c.top && y < c.top + t) || (y >= std::int64_t{c.top} + c.height - t &&
                                                                             y < std::int64_t{c.top} + c.height);
                const bool left_or_right =
                    (x >= c.left && x < c.left + t) ||
                    (x >= std::int64_t{c.left} + c.width - t && x < std::int64_t{c.left} + c.width);
                if ((c.width > 0 && across && top_or_bottom) || (c.height > 0 && down && left_or_right)) {
                    set_pixel(expected, x, y, ink);
                }
            }
        }
        EXPECT_EQ(drawn.pixels, expected.pixels)
            << c.left << "," << c.top << " " << c.width << "x" << c.height << " by " << c.thickness;
    }
}

// A stored guide from before the limit may hold more annotations on a capture than a person may
// draw: its picture draws every redaction wherever it lies in the list, and of the rest as many as a
// person may draw, in list order.
TEST(BoundedDrawing, ACaptureBeyondTheLimitDrawsEveryRedactionAndAsManyOthersAsTheLimit) {
    const RgbaImage stored = gradient(40, 40);
    CaptureItem capture;
    capture.annotations.assign(model::kMostAnnotationsPerCapture - 1, rect_annotation("box", 0, 0, 10, 10));
    capture.annotations.push_back(rect_annotation("callout", 20, 0, 10, 10));  // the last within the limit
    capture.annotations.push_back(rect_annotation("box", 0, 20, 10, 10));      // one beyond it
    const std::vector<model::Rect> redactions = {{0, 30, 12, 10}, {30, 30, 10, 10}};
    for (const auto& r : redactions) capture.annotations.push_back(rect_annotation("redact", r.x, r.y, r.w, r.h));

    const RgbaImage drawn = rendered(image::encode_png(stored).value(), capture);
    EXPECT_NE(get_pixel(drawn, 25, 5), get_pixel(stored, 25, 5));
    EXPECT_EQ(get_pixel(drawn, 0, 20), get_pixel(stored, 0, 20));
    const RgbaImage expected = mosaicked_one_by_one(stored, redactions);
    const std::size_t beneath_the_others = 30 * 40 * 4;
    EXPECT_TRUE(std::ranges::equal(std::span(drawn.pixels).subspan(beneath_the_others),
                                   std::span(expected.pixels).subspan(beneath_the_others)));
}

// Each cut band narrower than its gap widens the picture: only the first few are drawn.
TEST(BoundedDrawing, ManyCutBandsDrawOnlyTheFirstFew) {
    CaptureItem capture;
    capture.cutouts.assign(kMostDrawnCutouts + 5, model::CutoutItem{.direction = "vertical", .start = 1, .end = 2});
    EXPECT_EQ(rendered(image::encode_png(gradient(40, 30)).value(), capture).width, 40 + kMostDrawnCutouts * 13);
}

}  // namespace
}  // namespace zv::exporter
