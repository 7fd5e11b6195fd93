/*
 * Checks the placeholder capture and the two PNG encoders by decoding or comparing the bytes they
 * return, and by matching the opening text of their errors.
 */
#include "image/captured_image.hpp"

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "image/image_texts.hpp"
#include "util/sha256.hpp"

namespace zv::image {
namespace {

TEST(CapturedImage, PlaceholderIsAtLeast16SquareOfOneOpaqueColour) {
    // Asked size, then expected size: each side is raised to 16 on its own, so 3 x 40 becomes 16 x
    // 40.
    for (auto [asked_w, asked_h, w, h] :
         {std::array<std::uint32_t, 4>{0, 0, 16, 16}, {960, 540, 960, 540}, {3, 40, 16, 40}}) {
        const auto placeholder = make_placeholder_capture(asked_w, asked_h);
        ASSERT_TRUE(placeholder) << placeholder.error();
        EXPECT_EQ(placeholder->display_id, "display-1");
        EXPECT_EQ(placeholder->width, w);
        EXPECT_EQ(placeholder->height, h);
        EXPECT_EQ(placeholder->origin_x, 0);
        EXPECT_EQ(placeholder->origin_y, 0);
        EXPECT_EQ(placeholder->sha256, util::sha256_hex(placeholder->png));
        const RgbaImage image = decode_image(placeholder->png).value();
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        // Four bytes per pixel; the ASSERT stops at the first wrong one instead of reporting up to
        // 518,400.
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            ASSERT_TRUE(std::equal(kPlaceholderColor.begin(), kPlaceholderColor.end(), &image.pixels[i]));
        }
    }
    // At four bytes a pixel this would take 40 GB, and must come back as an error.
    EXPECT_TRUE(make_placeholder_capture(100000, 100000).error().starts_with(texts::kCapturePngFailed));
}

TEST(CapturedImage, EncodersWrapTheCodecErrorInTheirOwnText) {
    // 4 x 4 RGBA needs 64 bytes, so 10 are too few.
    const RgbaImage broken{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_TRUE(encode_capture_png(broken, "display-3").error().starts_with(texts::kCapturePngFailed));
    EXPECT_TRUE(encode_rgba_png(broken).error().starts_with(texts::kExportPngFailed));

    const RgbaImage image{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    const auto captured = encode_capture_png(image, "display-3");
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->display_id, "display-3");
    // Comparing whole files relies on equal pixels encoding to equal bytes.
    EXPECT_EQ(captured->png, encode_rgba_png(image).value());
}

}  // namespace
}  // namespace zv::image
