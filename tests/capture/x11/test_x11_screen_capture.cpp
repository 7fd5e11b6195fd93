// The screen capture against a real X server: the private Xvfb display (1920 x 1080, 24 bits) that
// this test program runs on.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "capture/display_list.hpp"
#include "capture/screen_capture.hpp"
#include "capture/screen_capture_texts.hpp"
#include "image/image_codec.hpp"
#include "platform/linux/x11_screen_source.hpp"

// Last: Xlib defines macros such as None and Bool that clash with other headers.
#include <X11/Xlib.h>

namespace zv::capture {
namespace {

using model::CaptureScope;

// Checks captures by window, region and full screen against a live X server. Window and region
// captures come back as PNG, are decoded and are compared at chosen pixels, while the full screen
// is checked by size alone. ColouredWindow supplies the known colours over its own connection, so
// its drawing must have reached the server before a capture starts. One test takes DISPLAY away
// for a moment and must put it back for the tests after it.
constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kBlue = 0x0000FF;

// A borderless window at (100, 50), 200 x 120: red left half, blue right half. Override-redirect,
// so that no window manager moves or decorates it.
class ColouredWindow {
public:
    ColouredWindow() : display_(XOpenDisplay(nullptr)) {
        // Without a connection window_ stays 0, and the destructor has nothing to release.
        if (display_ == nullptr) return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        // The server itself paints the whole window blue from this; only the red half is drawn
        // below.
        attributes.background_pixel = kBlue;
        attributes.event_mask = ExposureMask;
        window_ =
            XCreateWindow(display_, DefaultRootWindow(display_), 100, 50, 200, 120, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display_, window_);
        XEvent event;
        // Blocks until the server reports the exposure, which it does only because ExposureMask
        // was selected above. Drawing done before the window is viewable would be lost.
        XWindowEvent(display_, window_, ExposureMask, &event);  // mapped and visible
        GC gc = XCreateGC(display_, window_, 0, nullptr);
        XSetForeground(display_, gc, kRed);
        XFillRectangle(display_, window_, gc, 0, 0, 100, 120);
        XFreeGC(display_, gc);
        // Waits until the server has carried out the drawing. The capture does not use this
        // connection, so requests still buffered here would be missing from its picture.
        XSync(display_, False);
    }
    ~ColouredWindow() {
        if (display_ == nullptr) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    std::string id() const { return "hwnd-" + std::to_string(window_); }

private:
    Display* display_;
    Window window_ = 0;
};

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Takes four bytes a pixel, row after row: at width 200, (100, 0) starts at byte 400 and (0, 1) at
// byte 800. Nothing checks the range, so x and y must lie inside the image.
Rgba pixel(const zv::image::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba kOpaqueRed{255, 0, 0, 255};
constexpr Rgba kOpaqueBlue{0, 0, 255, 255};
constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

class XScreenCaptureTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the bodies can rely on DISPLAY
    // being set.
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on the test display"; }
    platform::X11ScreenSource screen;
};

TEST_F(XScreenCaptureTest, DisplaysOfTheServer) {
    EXPECT_EQ(list_displays(screen), (std::vector<model::DisplayInfo>{{"display-1", 0, 0, 1920, 1080, 1.0, true}}));
}

TEST_F(XScreenCaptureTest, WindowCaptureFindsItsColoursInPlace) {
    ColouredWindow window;
    const auto captured = capture_scope(screen, CaptureScope{CaptureScope::Window{window.id(), ""}});
    ASSERT_TRUE(captured) << captured.error();
    EXPECT_EQ(captured->origin_x, 100);
    EXPECT_EQ(captured->origin_y, 50);
    const zv::image::RgbaImage image = zv::image::decode_image(captured->png).value();
    // The size must be right before pixel() is called, since it would read past a smaller image.
    ASSERT_EQ(image.width, 200u);
    ASSERT_EQ(image.height, 120u);
    EXPECT_EQ(pixel(image, 0, 0), kOpaqueRed);
    // The fill is 100 wide, so column 99 is the last red one and column 100 the first blue one.
    EXPECT_EQ(pixel(image, 99, 119), kOpaqueRed);
    EXPECT_EQ(pixel(image, 100, 0), kOpaqueBlue);
    EXPECT_EQ(pixel(image, 199, 119), kOpaqueBlue);
}

TEST_F(XScreenCaptureTest, AreaOffTheScreenIsOpaqueBlack) {
    ColouredWindow window;
    // From (-10, -20): the window's top-left corner lands at (110, 70) in the picture.
    const auto captured =
        capture_scope(screen, CaptureScope{CaptureScope::Region{"display-1", model::Rect{-10, -20, 150, 100}}});
    ASSERT_TRUE(captured) << captured.error();
    const zv::image::RgbaImage image = zv::image::decode_image(captured->png).value();
    EXPECT_EQ(pixel(image, 0, 0), kOpaqueBlack);
    // Picture (9, 50) is screen (-1, 30) and (50, 19) is screen (40, -1): the last column and the
    // last row still off the screen.
    EXPECT_EQ(pixel(image, 9, 50), kOpaqueBlack);
    EXPECT_EQ(pixel(image, 50, 19), kOpaqueBlack);
    EXPECT_EQ(pixel(image, 110, 70), kOpaqueRed);
    // Picture (109, 70) is screen (99, 50), one pixel left of the window.
    EXPECT_EQ(pixel(image, 109, 70), pixel(image, 30, 30));  // the root window's background

    const auto beyond = capture_scope(screen, CaptureScope{CaptureScope::Region{"display-1", {5000, 5000, 20, 20}}});
    ASSERT_TRUE(beyond) << beyond.error();
    EXPECT_EQ(pixel(zv::image::decode_image(beyond->png).value(), 19, 19), kOpaqueBlack);
}

TEST_F(XScreenCaptureTest, FullScreenIsTheWholeRoot) {
    const auto captured = capture_scope(screen, CaptureScope{CaptureScope::FullScreen{"display-1"}});
    ASSERT_TRUE(captured) << captured.error();
    EXPECT_EQ(captured->width, 1920u);
    EXPECT_EQ(captured->height, 1080u);
}

TEST_F(XScreenCaptureTest, UnknownWindowsAreReportedNotFatal) {
    // Xlib's default error handler ends the process on a bad window id, so getting an error value
    // back matters as much as which one. The second id is 2^32 + 1, which would turn into 1 if cut
    // to 32 bits.
    for (const char* id : {"hwnd-4194303", "hwnd-4294967297", "hwnd-0"}) {
        EXPECT_EQ(capture_scope(screen, CaptureScope{CaptureScope::Window{id, ""}}).error(), texts::kNoWindowRect)
            << id;
    }
}

TEST_F(XScreenCaptureTest, WithoutADisplayTheFallbackDisplayAndTheScreenFailure) {
    // Copied, because the pointer from getenv need not stay valid once the variable is removed.
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    const auto displays = list_displays(screen);
    const auto captured = capture_scope(screen, CaptureScope{CaptureScope::FullScreen{"display-1"}});
    // Restored before the first check, so that a failed ASSERT cannot leave later tests without a
    // display.
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(displays, (std::vector<model::DisplayInfo>{{"display-1", 0, 0, 1920, 1080, 1.0, true}}));
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error(), texts::kNoScreenContext);
}

}  // namespace
}  // namespace zv::capture
