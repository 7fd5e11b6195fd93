#include "image/image_mosaic.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "image/image_texts.hpp"

namespace zv::image {
namespace {

// Red grows along x and green along y, so each block's average is known in closed form.
RgbaImage ramp(std::uint32_t width, std::uint32_t height) {
    RgbaImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 9), 77, 200});
        }
    }
    return image;
}

RgbaImage mosaic(const RgbaImage& image, model::Rect rect) {
    const auto png = mosaic_image_region(encode_png(image).value(), rect);
    EXPECT_TRUE(png) << png.error();
    return png ? decode_image(*png).value() : RgbaImage{};
}

const std::uint8_t* at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// Truncated mean of 5 * x over [from, to).
std::uint8_t mean_red(std::uint32_t from, std::uint32_t to) {
    std::uint32_t sum = 0;
    for (std::uint32_t x = from; x < to; ++x) sum += x * 5;
    return static_cast<std::uint8_t>(sum / (to - from));
}

TEST(ImageMosaic, BlocksOfTwelveAnchoredAtTheRectangleWithNarrowerLastBlocks) {
    const RgbaImage before = ramp(40, 20);
    // x 5 .. 35 in blocks [5, 17), [17, 29), [29, 35); y 1 .. 14 in rows [1, 13), [13, 14).
    const RgbaImage after = mosaic(before, {5, 1, 30, 13});
    const struct {
        std::uint32_t from, to;
    } columns[] = {{5, 17}, {17, 29}, {29, 35}};
    for (const auto& col : columns) {
        for (std::uint32_t x = col.from; x < col.to; ++x) {
            EXPECT_EQ(at(after, x, 1)[0], mean_red(col.from, col.to)) << x;
            EXPECT_EQ(at(after, x, 1)[1], 58) << x;  // 9 * (1 + ... + 12) / 12, truncated
            EXPECT_EQ(at(after, x, 13)[1], 13 * 9) << x;                    // one-row block
            EXPECT_EQ(at(after, x, 5)[2], 77);
            EXPECT_EQ(at(after, x, 5)[3], 255);  // averaged blocks are opaque
        }
    }
    // Outside the rectangle nothing changes.
    for (auto [x, y] : {std::pair{4u, 1u}, {35u, 1u}, {10u, 0u}, {10u, 14u}}) {
        EXPECT_TRUE(std::equal(at(after, x, y), at(after, x, y) + 4, at(before, x, y))) << x << "," << y;
    }
}

TEST(ImageMosaic, EdgesAreTruncatedAndClampedToThePicture) {
    const RgbaImage before = ramp(40, 20);
    const RgbaImage after = mosaic(before, {4.9, 18.7, 1.2, 100});  // x [4, 6), y [18, 20)
    EXPECT_EQ(at(after, 4, 19)[0], mean_red(4, 6));
    EXPECT_EQ(at(after, 5, 18)[0], mean_red(4, 6));
    EXPECT_EQ(at(after, 6, 19)[0], at(before, 6, 19)[0]);
    EXPECT_EQ(at(after, 4, 17)[0], at(before, 4, 17)[0]);
}

TEST(ImageMosaic, EmptyOrOutsideRectanglesChangeNothingButStillGivePng) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const RgbaImage before = ramp(30, 20);
    const std::vector<std::uint8_t> jpeg = encode_jpeg(before).value();
    const RgbaImage jpeg_pixels = decode_image(jpeg).value();
    for (const model::Rect rect :
         {model::Rect{40, 0, 10, 10}, model::Rect{0, 25, 10, 10}, model::Rect{5, 5, 0, 10}, model::Rect{5, 5, 10, -3},
          model::Rect{kNaN, kNaN, kNaN, kNaN}, model::Rect{-50, -50, 20, 20}}) {
        EXPECT_EQ(mosaic(before, rect).pixels, before.pixels) << rect.x << "," << rect.y << "," << rect.w;
        const auto from_jpeg = mosaic_image_region(jpeg, rect);
        ASSERT_TRUE(from_jpeg);
        EXPECT_EQ(from_jpeg->at(1), 'P');  // re-encoded as PNG
        EXPECT_EQ(decode_image(*from_jpeg).value().pixels, jpeg_pixels.pixels);
    }
}

RgbaImage mosaicked(RgbaImage image, const std::vector<model::Rect>& rects) {
    mosaic_regions(image, rects);
    return image;
}

// Rectangles that do not overlap, or repeat one another, draw as mosaicking them one by one does,
// each on its own grid; those off the picture or without area draw nothing.
TEST(ImageMosaic, RegionsApartDrawAsEachAloneDoes) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const RgbaImage before = ramp(40, 26);
    const std::vector<model::Rect> cases[] = {
        {},
        {{5, 1, 30, 13}, {0, 14, 13, 12}, {20.5, 18.2, 40, 40}},
        {{-7, -3, 10, 10}, {4, 4, 4, 4}, {3.9, 0, 1, 30}, {36, 0, 4, 26}},
        {{2, 2, 25, 15}, {2, 2, 25, 15}},
        {{40, 0, 10, 10}, {0, 26, 10, 10}, {5, 5, 0, 10}, {kNaN, kNaN, kNaN, kNaN}, {6, 6, 13, 13}, {5, 5, 10, -3}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        RgbaImage one_by_one = before;
        for (const model::Rect& rect : cases[i]) one_by_one = mosaic(one_by_one, rect);
        EXPECT_EQ(mosaicked(before, cases[i]).pixels, one_by_one.pixels) << "case " << i;
    }
}

// Where rectangles overlap, the later one's blocks show, averaged as if it were alone; what is left
// of an earlier one's block takes the average of that rest.
TEST(ImageMosaic, OverlappingRegionsShowTheLaterOnesBlocks) {
    const RgbaImage before = ramp(40, 26);
    const model::Rect earlier{0, 0, 24, 12}, later{6, 0, 30, 20};
    const RgbaImage after = mosaicked(before, {earlier, later});
    const RgbaImage later_alone = mosaic(before, later);
    for (auto [x, y] : {std::pair{6u, 0u}, {11u, 11u}, {20u, 5u}, {35u, 19u}}) {
        EXPECT_TRUE(std::equal(at(after, x, y), at(after, x, y) + 4, at(later_alone, x, y))) << x << "," << y;
    }
    for (std::uint32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(at(after, x, 3)[0], mean_red(0, 6)) << x;
        EXPECT_EQ(at(after, x, 3)[1], 49) << x;  // 9 * (0 + ... + 11) / 12, truncated
    }
    for (auto [x, y] : {std::pair{0u, 12u}, {36u, 0u}, {10u, 20u}}) {
        EXPECT_TRUE(std::equal(at(after, x, y), at(after, x, y) + 4, at(before, x, y))) << x << "," << y;
    }
    // In the other order the earlier rectangle is drawn last and shows whole.
    const RgbaImage swapped = mosaicked(before, {later, earlier});
    const RgbaImage earlier_alone = mosaic(before, earlier);
    EXPECT_TRUE(std::equal(at(swapped, 10, 5), at(swapped, 10, 5) + 4, at(earlier_alone, 10, 5)));
    EXPECT_TRUE(std::equal(at(swapped, 30, 5), at(swapped, 30, 5) + 4, at(later_alone, 30, 5)));
}

TEST(ImageMosaic, UndecodableInputIsADecodeError) {
    const std::vector<std::uint8_t> garbage(32, 7);
    const auto result = mosaic_image_region(garbage, {0, 0, 10, 10});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with(texts::kImageDecodeFailed)) << result.error();
}

}  // namespace
}  // namespace zv::image
