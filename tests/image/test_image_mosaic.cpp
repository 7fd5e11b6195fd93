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

TEST(ImageMosaic, UndecodableInputIsADecodeError) {
    const std::vector<std::uint8_t> garbage(32, 7);
    const auto result = mosaic_image_region(garbage, {0, 0, 10, 10});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with(texts::kImageDecodeFailed)) << result.error();
}

}  // namespace
}  // namespace zv::image
