// The preview border, the region selector's overlay and the wheel against a real X server: the
// private Xvfb display (1920 x 1080, 24 bits) that this test program runs on.

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "capture/preview_border.hpp"
#include "capture/region_selector.hpp"
#include "platform/linux/x11_preview_border.hpp"
#include "platform/linux/x11_region_overlay.hpp"
#include "platform/linux/x11_screen_source.hpp"
#include "platform/linux/x11_wheel_input.hpp"

// Last: Xlib defines macros such as None and Bool that clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/hang_guard.hpp"
#include "support/x11_input_grab.hpp"

namespace zv::capture {
namespace {

using namespace std::chrono_literals;

struct Bgr {
    std::uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};
constexpr Bgr kRing{0x44, 0x44, 0xEF};

Bgr pixel(const platform::ScreenPixels& pixels, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &pixels.bgrx[(std::size_t{y} * pixels.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Asks again until `done` holds; false after the hang guard (a sign that the display never got there).
template <typename Done>
bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The test's own connection: windows it makes and the input it sends through XTest.
class TestDisplay {
public:
    TestDisplay() : display_(XOpenDisplay(nullptr)) {}
    ~TestDisplay() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Display* get() const { return display_; }

    // A plain window with a background colour, listening to button presses.
    Window window(int x, int y, unsigned width, unsigned height, unsigned long colour) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = colour;
        attributes.event_mask = ButtonPressMask | ExposureMask;
        const Window w =
            XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display_, w);
        XEvent event;
        XWindowEvent(display_, w, ExposureMask, &event);
        return w;
    }
    void move_to(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }
    bool input_is_grabbed() { return test::input_is_grabbed(display_); }

private:
    Display* display_;
};

class XCaptureWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(display.get(), nullptr) << "runs on the test display"; }

    platform::ScreenPixels root_pixels(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
        return plain_screen.copy_area(x, y, w, h).value();
    }

    TestDisplay display;
    platform::X11ScreenSource plain_screen;  // sees whatever is on the screen
};

TEST_F(XCaptureWindowsTest, BorderIsARingOnScreenThatCapturesLeaveOut) {
    const Window beneath = display.window(100, 100, 200, 150, 0x0000FF);
    platform::X11PreviewBorder border;
    const platform::X11ScreenSource screen(&border);
    show_capture_preview_border(border, {100, 100, 200, 150});

    const auto on_screen = root_pixels(100, 100, 200, 150);
    EXPECT_EQ(pixel(on_screen, 0, 0), kRing);
    EXPECT_EQ(pixel(on_screen, 5, 75), kRing);
    EXPECT_EQ(pixel(on_screen, 199, 149), kRing);
    EXPECT_EQ(pixel(on_screen, 6, 75), (Bgr{0xFF, 0, 0}));  // the inside shows the window beneath
    EXPECT_EQ(pixel(on_screen, 100, 143), (Bgr{0xFF, 0, 0}));

    const auto captured = screen.copy_area(100, 100, 200, 150).value();
    for (std::uint32_t y = 0; y < 150; ++y) {
        for (std::uint32_t x = 0; x < 200; ++x) ASSERT_EQ(pixel(captured, x, y), (Bgr{0xFF, 0, 0})) << x << "," << y;
    }
    EXPECT_EQ(pixel(root_pixels(100, 100, 1, 1), 0, 0), kRing);  // back after the capture

    // A click on the ring reaches the window beneath.
    display.move_to(102, 102);
    display.button(1, true);
    display.button(1, false);
    XEvent event;
    XWindowEvent(display.get(), beneath, ButtonPressMask, &event);
    EXPECT_EQ(event.xbutton.window, beneath);

    hide_capture_preview_border(border);
    EXPECT_EQ(pixel(root_pixels(100, 100, 1, 1), 0, 0), (Bgr{0xFF, 0, 0}));
    show_capture_preview_border(border, {-10, 500, 5, 0});  // partly off screen, at least 16 x 16
    EXPECT_EQ(pixel(root_pixels(0, 500, 6, 16), 5, 15), kRing);
    EXPECT_NE(pixel(root_pixels(6, 506, 1, 1), 0, 0), kRing);
}

class XRegionSelectorTest : public XCaptureWindowsTest {
protected:
    // Starts the selector on a thread of its own and waits until its overlay holds the input.
    void start() {
        selection =
            std::async(std::launch::async, [this] { return run_region_selector(plain_screen, border, overlay); });
        ASSERT_TRUE(eventually([&] { return display.input_is_grabbed(); }));
    }

    platform::X11PreviewBorder border;
    platform::X11RegionOverlay overlay;
    std::future<RegionSelection> selection;
};

TEST_F(XRegionSelectorTest, DragGivesTheRectangleOnADimmedScreen) {
    display.window(0, 0, 1920, 1080, 0xC86420);  // R 200, G 100, B 32
    show_capture_preview_border(border, {10, 10, 100, 100});
    start();
    EXPECT_EQ(pixel(root_pixels(20, 20, 1, 1), 0, 0), (Bgr{16, 50, 100}));  // dimmed, and no border frozen in

    display.move_to(300, 200);
    display.button(1, true);
    display.move_to(400, 260);
    display.move_to(500, 330);
    // The selection shows undimmed inside its red frame.
    EXPECT_TRUE(eventually([&] { return pixel(root_pixels(400, 265, 1, 1), 0, 0) == (Bgr{32, 100, 200}); }));
    EXPECT_EQ(pixel(root_pixels(300, 265, 1, 1), 0, 0), kRing);
    EXPECT_EQ(pixel(root_pixels(250, 265, 1, 1), 0, 0), (Bgr{16, 50, 100}));
    display.button(1, false);

    const auto chosen = selection.get();
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(*chosen, (model::Rect{300, 200, 200, 130}));
    EXPECT_FALSE(display.input_is_grabbed());
}

TEST_F(XRegionSelectorTest, EscapeOrTheRightButtonCancel) {
    start();
    display.move_to(300, 200);
    display.button(1, true);
    display.move_to(500, 400);
    display.key(XK_Escape);
    display.button(1, false);
    const auto escaped = selection.get();
    ASSERT_TRUE(escaped);
    EXPECT_EQ(*escaped, std::nullopt);

    start();
    display.button(3, true);
    display.button(3, false);
    EXPECT_EQ(selection.get().value(), std::nullopt);
}

TEST_F(XCaptureWindowsTest, WheelTurnsReachTheWindowUnderThePointer) {
    const Window target = display.window(600, 600, 100, 100, 0x00FF00);
    display.move_to(650, 650);
    platform::X11WheelInput wheel;
    wheel.scroll_down(3);
    for (int notch = 0; notch < 3; ++notch) {
        XEvent event;
        XWindowEvent(display.get(), target, ButtonPressMask, &event);
        EXPECT_EQ(event.xbutton.button, 5u);
    }
}

}  // namespace
}  // namespace zv::capture
