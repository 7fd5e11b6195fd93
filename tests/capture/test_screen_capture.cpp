#include "capture/screen_capture.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "capture/screen_capture_texts.hpp"
#include "image/image_codec.hpp"
#include "support/fake_screen.hpp"
#include "util/sha256.hpp"

namespace zv::capture {
namespace {

using model::CaptureScope;
using platform::MonitorArea;
using Copy = test::FakeScreen::Copy;

CaptureScope full_screen(std::string id) { return CaptureScope{CaptureScope::FullScreen{std::move(id)}}; }
CaptureScope window(std::string id) { return CaptureScope{CaptureScope::Window{std::move(id), "ignored"}}; }
CaptureScope region(std::string id, model::Rect rect) {
    return CaptureScope{CaptureScope::Region{std::move(id), rect}};
}

class ScreenCaptureTest : public ::testing::Test {
protected:
    ScreenCaptureTest() {
        screen.monitor_list = {MonitorArea{{-64, -20, 0, 28}, false}, MonitorArea{{0, 0, 100, 60}, true}};
        screen.windows[123] = {100, 200, 110, 208};   // 10 x 8
        screen.windows[7] = {-50, 40, 70, 130};        // 120 x 90
    }
    test::FakeScreen screen;
};

TEST_F(ScreenCaptureTest, EachScopeFixesTheAreaAndTheDisplayId) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        CaptureScope scope;
        Copy area;
        const char* display_id;
    } cases[] = {
        {"known display", full_screen("display-2"), {0, 0, 100, 60}, "display-2"},
        {"unknown display takes the first", full_screen("display-9"), {-64, -20, 64, 48}, "display-1"},
        {"window", window("hwnd-7"), {-50, 40, 120, 90}, "display-1"},
        {"small window grows to 16 x 16", window("hwnd-+123"), {100, 200, 16, 16}, "display-1"},
        {"region", region("display-2", {3, 4, 30, 20}), {3, 4, 30, 20}, "display-2"},
        {"region keeps an unknown id", region("display-77", {0, 0, 20, 20}), {0, 0, 20, 20}, "display-77"},
        {"tiny region grows to 16 x 16", region("display-1", {0, 0, 3.5, 0}), {0, 0, 16, 16}, "display-1"},
        {"halves round away from zero", region("display-1", {10.5, -10.5, 20.5, 16.4}), {11, -11, 21, 16}, "display-1"},
        {"NaN is 0, huge saturates",
         region("display-1", {kNaN, -1e12, 20, 20}),
         {0, std::numeric_limits<std::int32_t>::min(), 20, 20},
         "display-1"},
        {"negative size grows to 16", region("display-1", {5, 5, -40, kNaN}), {5, 5, 16, 16}, "display-1"},
    };
    for (const auto& c : cases) {
        screen.copies.clear();
        const auto captured = capture_scope(screen, c.scope);
        ASSERT_TRUE(captured) << c.name << ": " << captured.error();
        EXPECT_EQ(screen.copies, std::vector<Copy>{c.area}) << c.name;
        EXPECT_EQ(captured->display_id, c.display_id) << c.name;
        EXPECT_EQ(captured->width, c.area.width) << c.name;
        EXPECT_EQ(captured->height, c.area.height) << c.name;
        EXPECT_EQ(captured->origin_x, c.area.x) << c.name;
        EXPECT_EQ(captured->origin_y, c.area.y) << c.name;
    }
}

TEST_F(ScreenCaptureTest, WindowHandleForms) {
    for (const char* bad : {"", "hwnd-", "hwnd-+", "hwnd--5", "hwnd-12a", "hwnd- 5", "hwnd-++5", "HWND-7", "hwnd-0x7",
                            "hwnd-18446744073709551616", "7"}) {
        EXPECT_EQ(capture_scope(screen, window(bad)).error(), texts::kInvalidWindowId) << bad;
    }
    EXPECT_TRUE(screen.window_lookups.empty());
    // Valid forms reach the window lookup with their number, even when no window has it.
    EXPECT_EQ(capture_scope(screen, window("hwnd-18446744073709551615")).error(), texts::kNoWindowRect);
    EXPECT_TRUE(capture_scope(screen, window("hwnd-0007")));
    EXPECT_EQ(screen.window_lookups, (std::vector<std::uint64_t>{18446744073709551615u, 7}));
}

TEST_F(ScreenCaptureTest, PictureIsOpaqueRgbaFromTheScreensPixelsAndHashedAsPng) {
    const auto captured = capture_scope(screen, region("display-1", {300, 2, 20, 16}));
    ASSERT_TRUE(captured) << captured.error();
    EXPECT_EQ(captured->sha256, util::sha256_hex(captured->png));
    const zv::image::RgbaImage image = zv::image::decode_image(captured->png).value();
    ASSERT_EQ(image.pixels.size(), 20u * 16 * 4);
    // The fake screen gives B = x, G = y, R = 0x80 and a zero fourth byte.
    for (std::uint32_t row = 0; row < 16; ++row) {
        for (std::uint32_t col = 0; col < 20; ++col) {
            const std::uint8_t* p = &image.pixels[(row * 20 + col) * 4];
            ASSERT_EQ(p[0], 0x80);
            ASSERT_EQ(p[1], static_cast<std::uint8_t>(2 + row));
            ASSERT_EQ(p[2], static_cast<std::uint8_t>(300 + col));
            ASSERT_EQ(p[3], 0xFF);
        }
    }
}

TEST_F(ScreenCaptureTest, CopyFailuresBecomeTheirTexts) {
    using platform::ScreenCopyError;
    const std::pair<ScreenCopyError, std::string_view> cases[] = {
        {ScreenCopyError::NoScreen, texts::kNoScreenContext},
        {ScreenCopyError::NoCopyContext, texts::kNoCopyContext},
        {ScreenCopyError::NoPixelBuffer, texts::kNoBitmap},
        {ScreenCopyError::CopyFailed, texts::kCopyFailed},
    };
    for (const auto& [error, message] : cases) {
        screen.copy_error = error;
        EXPECT_EQ(capture_scope(screen, full_screen("display-1")).error(), message);
    }
    screen.copy_error.reset();
    screen.copies_short_by = 1;
    EXPECT_EQ(capture_scope(screen, full_screen("display-1")).error(), texts::kPixelConversionFailed);
}

}  // namespace
}  // namespace zv::capture
