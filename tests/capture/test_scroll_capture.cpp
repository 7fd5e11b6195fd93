#include <chrono>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "capture/screen_capture_texts.hpp"
#include "capture/scroll_capture.hpp"
#include "image/image_codec.hpp"
#include "support/fake_capture_devices.hpp"

namespace zv::capture {
namespace {

// A tall picture whose rows all differ: every channel of every pixel is a hash of its place, kept
// within 0..200 so that a brightened copy does not clip.
zv::image::RgbaImage document(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1) {
    zv::image::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + seed * 40503u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        image.pixels[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>((h >> 7) % 201);
    }
    return image;
}

zv::image::RgbaImage rows_of(const zv::image::RgbaImage& image, std::uint32_t first, std::uint32_t count) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    return {image.width, count,
            std::vector<std::uint8_t>(image.pixels.begin() + static_cast<std::ptrdiff_t>(first * stride),
                                      image.pixels.begin() + static_cast<std::ptrdiff_t>((first + count) * stride))};
}

zv::image::RgbaImage brightened(zv::image::RgbaImage image, std::uint8_t by) {
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        if (i % 4 != 3) image.pixels[i] = static_cast<std::uint8_t>(image.pixels[i] + by);
    }
    return image;
}

std::uint32_t stitched_height(const std::vector<zv::image::RgbaImage>& frames) {
    const auto out = stitch_frames(frames);
    return out ? out->height : 0;
}

TEST(StitchFramesTest, OverlapIsFoundOnlyWithinItsRange) {
    // Frames 100 rows high: margin 25, overlaps 49 to 75 are tried.
    const zv::image::RgbaImage doc = document(64, 300);
    struct Case {
        std::uint32_t scrolled;
        std::uint32_t height;
    };
    const Case cases[] = {
        {30, 130},  // overlap 70
        {51, 151},  // overlap 49, the smallest tried
        {25, 125},  // overlap 75, the largest tried
        {52, 200},  // overlap 48: too small, appended whole
        {20, 200},  // overlap 80: too large, appended whole
    };
    for (const auto& c : cases) {
        const std::vector<zv::image::RgbaImage> frames = {rows_of(doc, 0, 100), rows_of(doc, c.scrolled, 100)};
        const auto out = stitch_frames(frames);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->height, c.height) << c.scrolled;
        if (c.height == 100 + c.scrolled) {
            EXPECT_EQ(out->pixels, rows_of(doc, 0, c.height).pixels) << c.scrolled;
        }
    }
}

TEST(StitchFramesTest, ScoreOfEightMatchesAndNineDoesNot) {
    const zv::image::RgbaImage doc = document(64, 300);
    const zv::image::RgbaImage first = rows_of(doc, 0, 100);
    EXPECT_EQ(stitched_height({first, brightened(rows_of(doc, 30, 100), 8)}), 130u);
    EXPECT_EQ(stitched_height({first, brightened(rows_of(doc, 30, 100), 9)}), 200u);
}

TEST(StitchFramesTest, EqualScoresTakeTheSmallestOverlap) {
    const zv::image::RgbaImage plain{64, 100, std::vector<std::uint8_t>(64 * 100 * 4, 90)};
    EXPECT_EQ(stitched_height({plain, plain}), 151u);  // every overlap scores 0: 49 wins
}

TEST(StitchFramesTest, FullHdFramesSampleEverySixtiethColumn) {
    const zv::image::RgbaImage doc = document(1920, 1500);
    zv::image::RgbaImage second = rows_of(doc, 300, 1080);
    // Columns the search does not look at may differ entirely.
    for (std::uint32_t y = 0; y < second.height; ++y) {
        for (std::uint32_t x = 0; x < second.width; ++x) {
            if (x % 60 == 0) continue;
            for (int c = 0; c < 3; ++c) second.pixels[(static_cast<std::size_t>(y) * 1920 + x) * 4 + c] ^= 0xFF;
        }
    }
    EXPECT_EQ(stitched_height({rows_of(doc, 0, 1080), second}), 1380u);
}

TEST(StitchFramesTest, ShortOrDifferentlyWideFramesAreStackedWhole) {
    const zv::image::RgbaImage doc = document(64, 300);
    EXPECT_EQ(stitched_height({rows_of(doc, 0, 39), rows_of(doc, 10, 39)}), 78u);

    const zv::image::RgbaImage narrow = document(40, 100, 2);
    const zv::image::RgbaImage wide = document(80, 100, 3);
    const auto out = stitch_frames(std::vector<zv::image::RgbaImage>{rows_of(doc, 0, 100), narrow, wide});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 64u);  // as wide as the first frame
    EXPECT_EQ(out->height, 300u);
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        return std::vector<std::uint8_t>(&out->pixels[(static_cast<std::size_t>(y) * 64 + x) * 4],
                                         &out->pixels[(static_cast<std::size_t>(y) * 64 + x) * 4] + 4);
    };
    const auto source = [](const zv::image::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return std::vector<std::uint8_t>(p, p + 4);
    };
    EXPECT_EQ(at(39, 150), source(narrow, 39, 50));
    EXPECT_EQ(at(40, 150), (std::vector<std::uint8_t>{0, 0, 0, 0}));  // right of a narrower frame
    EXPECT_EQ(at(63, 250), source(wide, 63, 50));                       // a wider frame is cut
}

TEST(StitchFramesTest, FramesStopOnceTwelveThousandRowsAreReached) {
    std::vector<zv::image::RgbaImage> frames;
    for (std::uint32_t i = 0; i < 4; ++i) frames.push_back(document(8, 5000, i + 1));
    EXPECT_EQ(stitched_height(frames), 15000u);  // the third crosses the cap and stays whole

    frames = {document(8, 6000, 1), document(8, 6000, 2), document(8, 10, 3)};
    EXPECT_EQ(stitched_height(frames), 12000u);  // reached exactly: nothing more
}

TEST(StitchFramesTest, NoFrameGivesNothingAndOneFrameItself) {
    EXPECT_FALSE(stitch_frames({}));
    const zv::image::RgbaImage one = document(20, 30);
    EXPECT_EQ(stitch_frames(std::vector<zv::image::RgbaImage>{one})->pixels, one.pixels);
}

// A display showing a window onto a tall document; each wheel notch scrolls it by 10 rows, up to
// its end.
class ScrollingScreen final : public platform::ScreenSource {
public:
    ScrollingScreen(zv::image::RgbaImage doc, std::uint32_t view_height)
        : doc_(std::move(doc)), view_height_(view_height) {}

    void scroll(unsigned notches) { offset_ = std::min(offset_ + notches * 10, doc_.height - view_height_); }

    std::optional<int> horizontal_dpi() const override { return 96; }
    std::vector<std::optional<platform::MonitorArea>> monitors() const override {
        return {platform::MonitorArea{
            {0, 0, static_cast<std::int32_t>(doc_.width), static_cast<std::int32_t>(view_height_)}, true}};
    }
    std::optional<platform::ScreenArea> window_area(std::uint64_t) const override { return std::nullopt; }
    Result<platform::ScreenPixels, platform::ScreenCopyError> copy_area(std::int32_t, std::int32_t, std::uint32_t width,
                                                                        std::uint32_t height) const override {
        if (++copies_ > fail_at_copy) return unexpected(platform::ScreenCopyError::CopyFailed);
        platform::ScreenPixels out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = &doc_.pixels[((std::size_t{offset_} + y) * doc_.width + x) * 4];
                std::uint8_t* q = &out.bgrx[(std::size_t{y} * width + x) * 4];
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
            }
        }
        return out;
    }

    std::uint32_t fail_at_copy = 1000;

private:
    zv::image::RgbaImage doc_;
    std::uint32_t view_height_;
    std::uint32_t offset_ = 0;
    mutable std::uint32_t copies_ = 0;
};

class ScrollCaptureTest : public ::testing::Test {
protected:
    Result<zv::image::CapturedImage, std::string> capture(ScrollingScreen& screen, std::uint32_t frames) {
        wheel.on_turn = [&screen](unsigned notches) { screen.scroll(notches); };
        return scroll_capture(screen, wheel, model::CaptureScope{model::CaptureScope::FullScreen{"display-1"}}, frames,
                              [this](std::chrono::milliseconds pause) { pauses.push_back(pause); });
    }

    test::FakeWheelInput wheel;
    std::vector<std::chrono::milliseconds> pauses;
};

TEST_F(ScrollCaptureTest, ScrollsUntilTheContentStopsAndStitchesTheWholeDocument) {
    const zv::image::RgbaImage doc = document(64, 220);
    ScrollingScreen screen(doc, 100);
    const auto captured = capture(screen, 12);
    ASSERT_TRUE(captured) << captured.error();
    // Views at rows 0, 30, 60, 90, 120, then 120 again: the repeat ends the loop unused.
    EXPECT_EQ(wheel.turns, std::vector<unsigned>(5, 3));
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(5, std::chrono::milliseconds(220)));
    EXPECT_EQ(captured->display_id, "display-1");
    EXPECT_EQ(captured->origin_x, 0);
    const zv::image::RgbaImage stitched = zv::image::decode_image(captured->png).value();
    EXPECT_EQ(stitched.height, 220u);
    EXPECT_EQ(stitched.pixels, doc.pixels);
}

TEST_F(ScrollCaptureTest, FrameCountIsClampedToTwoAndTwelve) {
    struct Case {
        std::uint32_t asked;
        std::size_t turns;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{13, 11}, Case{40, 11}}) {
        wheel.turns.clear();
        ScrollingScreen screen(document(64, 2000), 100);
        ASSERT_TRUE(capture(screen, c.asked));
        EXPECT_EQ(wheel.turns.size(), c.turns) << c.asked;
    }
}

TEST_F(ScrollCaptureTest, ContentThatDoesNotMoveGivesTheFirstFrame) {
    const zv::image::RgbaImage doc = document(64, 100);
    ScrollingScreen screen(doc, 100);
    const auto captured = capture(screen, 5);
    ASSERT_TRUE(captured);
    EXPECT_EQ(wheel.turns.size(), 1u);
    EXPECT_EQ(zv::image::decode_image(captured->png)->pixels, doc.pixels);
}

TEST_F(ScrollCaptureTest, AFailedCaptureEndsEverything) {
    ScrollingScreen screen(document(64, 1000), 100);
    screen.fail_at_copy = 2;
    const auto captured = capture(screen, 5);
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error(), texts::kCopyFailed);
}

}  // namespace
}  // namespace zv::capture
