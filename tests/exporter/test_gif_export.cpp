/*
 * Tests the animated GIF export from its parts up to the whole file: frame delays, colour
 * reduction to a palette, then the written animation. Pictures are drawn here as flat bands,
 * encoded to PNG and placed in the picture map under the names that the steps refer to. The
 * exporter takes one frame from the first picture of a top-level step, and gifsicle and
 * ImageMagick read the result back independently. Failures are tested for what they leave on disk
 * as well as for their message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exporter/export_runner.hpp"
#include "exporter/picture/gif_export.hpp"
#include "exporter/picture/neuquant.hpp"
#include "image/captured_image.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

using zv::image::RgbaImage;

// A picture of four flat colour bands, one of them thin, so that a frame has content to quantise.
RgbaImage banded(std::uint32_t width, std::uint32_t height) {
    static constexpr std::uint8_t kBands[4][3] = {{239, 68, 68}, {37, 99, 235}, {255, 255, 255}, {22, 163, 74}};
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The left strip takes width / 100 + 1 columns, so 9 of 800 and still 1 of 7.
            // Elsewhere y * 3 / height picks band 0, 1 or 2: at height 450 they change at rows 150
            // and 300.
            const std::size_t band = x < width / 100 + 1 ? 3 : (y * 3) / height;
            // Three bytes are copied for each pixel, so alpha keeps the 255 the buffer was filled
            // with.
            std::copy_n(kBands[band], 3, image.pixels.data() + (std::size_t{y} * width + x) * 4);
        }
    }
    return image;
}

std::vector<std::uint8_t> png_of(const RgbaImage& image) {
    auto png = zv::image::encode_rgba_png(image);
    // ASSERT macros need a function returning void, so a failed encoding is recorded here and no
    // bytes are returned.
    EXPECT_TRUE(png);
    return png ? std::move(png).value() : std::vector<std::uint8_t>{};
}

model::GuideItem step_with_pictures(const std::vector<std::string>& image_files) {
    model::StepItem step;
    // The id follows the number of pictures, so two steps with one picture each share an id.
    step.id = "step-" + std::to_string(image_files.size());
    for (const auto& file : image_files) step.captures.push_back(model::CaptureItem{.id = file, .image_file = file});
    return model::GuideItem{std::move(step)};
}

TEST(GifDelay, ClampedRoundedAndStoredInHundredths) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Finite values are held between 200 and 30000 ms, and 1.2345 s rounds up to 1235. A missing
    // delay, NaN and both infinities take the default of 1800 instead of the nearest limit.
    const std::vector<std::pair<std::optional<double>, std::uint32_t>> cases = {
        {std::nullopt, 1800}, {0.05, 200},   {-3.0, 200}, {45.0, 30000}, {1.2345, 1235},
        {0.2, 200},           {30.0, 30000}, {nan, 1800}, {inf, 1800},   {-inf, 1800},
    };
    for (const auto& [seconds, ms] : cases) EXPECT_EQ(gif_frame_delay_ms(seconds), ms) << seconds.value_or(-1);
}

TEST(NeuQuant, KeepsFewColoursExactEnoughAndRareOnesToo) {
    // The second size has just 21 pixels, far fewer than a palette of 256 has entries.
    for (const auto& [width, height] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{800, 450}, {7, 3}}) {
        const auto image = banded(width, height);
        const auto indexed = quantise_neuquant(image, 10);
        ASSERT_EQ(indexed.indices.size(), std::size_t{width} * height);
        int worst = 0;
        for (std::size_t i = 0; i < indexed.indices.size(); ++i) {
            const auto& colour = indexed.palette[indexed.indices[i]];
            // The bytes are promoted to int, so the difference can be negative before abs; the
            // largest error of a single channel is kept.
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(colour[k] - image.pixels[i * 4 + k]));
        }
        EXPECT_LE(worst, 4) << width << "x" << height;  // the thin band of 1 % keeps a colour of its own
    }
}

TEST(NeuQuant, ASmoothGradientStaysClose) {
    // Red follows x and green follows y, so all 65,536 pixels differ in colour and must share far
    // fewer palette entries.
    RgbaImage image{256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 255)};
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            auto* p = image.pixels.data() + (std::size_t{y} * 256 + x) * 4;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x + y) / 2);
        }
    }
    const auto indexed = quantise_neuquant(image, 10);
    // The distance is the sum of the three channel differences; alpha is left out.
    const auto distance = [&](std::size_t pixel, const std::array<std::uint8_t, 3>& colour) {
        int sum = 0;
        for (int k = 0; k < 3; ++k) sum += std::abs(colour[k] - image.pixels[pixel * 4 + k]);
        return sum;
    };
    double total = 0;
    std::size_t not_nearest = 0;
    for (std::size_t i = 0; i < indexed.indices.size(); ++i) {
        const int chosen = distance(i, indexed.palette[indexed.indices[i]]);
        // Starting from the chosen distance means that a tie with another entry does not count as
        // a miss.
        int nearest = chosen;
        for (const auto& colour : indexed.palette) nearest = std::min(nearest, distance(i, colour));
        not_nearest += chosen != nearest;
        total += chosen;
    }
    EXPECT_EQ(not_nearest, 0u);  // every pixel takes the palette's nearest entry
    // Dividing by three channels for each pixel gives the mean error of one channel, which has to
    // stay below 6.
    EXPECT_LT(total / (indexed.indices.size() * 3.0), 6.0);
}

class GifFile : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        output = dir_ / "guide.gif";
    }
    Result<std::uint64_t, ExportError> write(std::optional<double> delay = std::nullopt) {
        return export_gif(guide, pictures, output.string(), delay, {});
    }
    // The exit status is dropped, so a file that gifsicle cannot read shows up as text that does
    // not match.
    std::string info() { return test::run_tool("gifsicle --info '" + output.string() + "'").second; }

    model::GuideDocument guide;
    PictureMap pictures;
    std::filesystem::path output;
};

TEST_F(GifFile, OneFramePerTopLevelStepFromItsFirstPicture) {
    guide = fixtures::make_mixed_guide();
    pictures = pictures_for(fixtures::mixed_guide_image_files());
    const auto size = write(0.05);
    ASSERT_TRUE(size) << message(size.error());
    EXPECT_EQ(*size, std::filesystem::file_size(output));
    const auto text = info();
    EXPECT_NE(text.find("2 images"), std::string::npos) << text;  // step-1 and step-last only
    EXPECT_NE(text.find("logical screen 64x48"), std::string::npos) << text;
    EXPECT_NE(text.find("loop forever"), std::string::npos) << text;
    EXPECT_NE(text.find("local color table [256]"), std::string::npos) << text;
    // grep -c counts lines, so both frames have to carry the delay, raised here from 0.05 s to the
    // minimum.
    EXPECT_EQ(test::run_tool("gifsicle --info '" + output.string() + "' | grep -c 'delay 0.20s'").second, "2\n");

    // A step whose first picture is missing gives no frame, even when its second one is there.
    pictures.erase("images/cap-1a.png");
    ASSERT_TRUE(write(45.0));
    EXPECT_NE(info().find("1 image"), std::string::npos);
    EXPECT_NE(info().find("delay 30.00s"), std::string::npos) << info();
}

TEST_F(GifFile, WideFramesAreCappedAndLaterOnesStretchedToTheFirst) {
    struct Case {
        std::pair<std::uint32_t, std::uint32_t> first;
        std::string screen;
    };
    // 1920x1080 shrinks by 2.4 to 800x450. 2000x1 would come to a height of 0.4 and is held at 1.
    // A picture no wider than 800 keeps its size, so 640x480 is not enlarged.
    const std::vector<Case> cases = {
        {{1920, 1080}, "800x450"},
        {{2000, 1}, "800x1"},
        {{800, 450}, "800x450"},
        {{640, 480}, "640x480"},
    };
    for (const auto& c : cases) {
        // On its own b.png would shrink to 800x600, so a second frame of the first one's size has
        // been stretched.
        pictures = {{"a.png", png_of(banded(c.first.first, c.first.second))}, {"b.png", png_of(banded(1024, 768))}};
        // The step without pictures adds no frame and does not stop the one after it.
        guide.items = {step_with_pictures({"a.png"}), step_with_pictures({}), step_with_pictures({"b.png"})};
        ASSERT_TRUE(write(1.2345));
        const auto text = info();
        EXPECT_NE(text.find("2 images"), std::string::npos) << text;
        EXPECT_NE(text.find("logical screen " + c.screen), std::string::npos) << text;
        // gifsicle numbers frames from 0, so #1 is the second.
        EXPECT_NE(text.find("+ image #1 " + c.screen), std::string::npos) << text;
        // 1.2345 s becomes 1235 ms, and storing it in hundredths drops the last 5.
        EXPECT_NE(text.find("delay 1.23s"), std::string::npos) << text;
        // ImageMagick decodes every frame at the animation's size.
        const auto [status, frames] = test::run_tool("identify -format '%wx%h\\n' '" + output.string() + "'");
        EXPECT_EQ(frames, c.screen + "\n" + c.screen + "\n") << frames;
    }
}

TEST_F(GifFile, NoFrameFailsAndLeavesNoFile) {
    // A failed ASSERT leaves just the lambda, so the cases after it still run.
    const auto fails = [&] {
        const auto failed = write();
        ASSERT_FALSE(failed);
        EXPECT_EQ(message(failed.error()), "ファイルの出力に失敗しました: GIF に含める画像がありません");
        EXPECT_FALSE(std::filesystem::exists(output));
    };
    fails();  // no steps
    guide.items = {step_with_pictures({})};
    // The picture is loaded but no step refers to it, so it cannot become a frame.
    pictures = {{"a.png", png_of(banded(10, 10))}};
    fails();  // a step without captures
    guide.items = {step_with_pictures({"a.png"})};
    pictures = {{"a.png", {1, 2, 3}}};
    fails();  // every picture fails to render
    pictures.clear();
    fails();  // nothing loaded
}

TEST_F(GifFile, AFailedAnimationLeavesAnEarlierFileAsItWasAndNothingElse) {
    test::write_text_file(output, "earlier");
    // A width of 1 is under the cap of 800, so the height is not scaled down and exceeds what the
    // 16-bit sides of a GIF can hold.
    pictures = {{"tall.png", png_of(banded(1, 70000))}};  // fails once the file is begun
    guide.items = {step_with_pictures({"tall.png"})};
    const auto failed = write();
    ASSERT_FALSE(failed);
    EXPECT_EQ(message(failed.error()), "ファイルの出力に失敗しました: frame larger than 65535 pixels on a side");
    EXPECT_EQ(test::read_text_file(output), "earlier");
    // Listing the folder also catches a partly written file left under another name.
    EXPECT_EQ(test::names_in(dir_), std::vector<std::string>{"guide.gif"});
}

TEST_F(GifFile, TheGifFormatRunsThroughTheDispatcher) {
    guide = fixtures::make_mixed_guide();
    pictures = pictures_for(fixtures::mixed_guide_image_files());
    model::ExportOptions options;
    const auto result =
        run_export(guide, pictures, "gif", output.string(), options, "t", PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
    ASSERT_TRUE(result) << message(result.error());
    EXPECT_EQ(result->file_size_bytes, std::filesystem::file_size(output));
    // The options name no delay, so the default of 1800 ms reaches the file.
    EXPECT_NE(info().find("delay 1.80s"), std::string::npos);

    // Called directly, export_gif does not create the missing parent; run_export makes it before
    // the writer starts.
    const auto unwritable = export_gif(guide, pictures, (dir_ / "none" / "x.gif").string(), std::nullopt, {});
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(message(unwritable.error()), "ファイルの出力に失敗しました: No such file or directory");
}

}  // namespace
}  // namespace zv::exporter
