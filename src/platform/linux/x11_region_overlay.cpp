#include "platform/linux/x11_region_overlay.hpp"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/linux/x11_colour.hpp"
#include "platform/linux/x11_connection.hpp"

namespace zv::platform {
namespace {

constexpr char kWindowTitle[] = "Zentrovale Drag Region";
constexpr char kWindowClass[] = "ZentrovaleDragRegionOverlay";
constexpr char kNoDisplay[] = "cannot open the X display";
constexpr char kNoWindow[] = "the X server refused the overlay window";
constexpr int kFrameWidth = 4;
// Another client may hold a grab for a moment (a menu closing); the overlay tries this often.
constexpr int kGrabAttempts = 100;
constexpr std::chrono::milliseconds kGrabRetry{10};

constexpr long kInputEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

unsigned long scale_to_mask(std::uint8_t value, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    return ((static_cast<unsigned long>(value) * (mask >> shift) / 255) << shift) & mask;
}

// A server-side copy of the picture in the screen's own pixel format.
Pixmap upload(Display* display, const ScreenPixels& pixels) {
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, pixels.width,
                                 pixels.height, 32, 0);
    if (image == nullptr) return 0;
    std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * pixels.height);
    image->data = data.data();
    const bool same_layout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                             visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    for (std::uint32_t y = 0; y < pixels.height; ++y) {
        if (same_layout) {
            std::memcpy(data.data() + static_cast<std::size_t>(y) * image->bytes_per_line,
                        &pixels.bgrx[static_cast<std::size_t>(y) * pixels.width * 4],
                        static_cast<std::size_t>(pixels.width) * 4);
            continue;
        }
        for (std::uint32_t x = 0; x < pixels.width; ++x) {
            const std::uint8_t* p = &pixels.bgrx[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
            XPutPixel(image, static_cast<int>(x), static_cast<int>(y),
                      scale_to_mask(p[2], visual->red_mask) | scale_to_mask(p[1], visual->green_mask) |
                          scale_to_mask(p[0], visual->blue_mask));
        }
    }
    const Pixmap pixmap =
        XCreatePixmap(display, DefaultRootWindow(display), pixels.width, pixels.height, static_cast<unsigned>(depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, pixels.width, pixels.height);
    XFreeGC(display, gc);
    image->data = nullptr;  // ours, not Xlib's
    XDestroyImage(image);
    return pixmap;
}

template <typename Grab>
void grab_with_retries(Grab grab) {
    for (int attempt = 0; attempt < kGrabAttempts && grab() != GrabSuccess; ++attempt) {
        std::this_thread::sleep_for(kGrabRetry);
    }
}

// Everything the overlay holds on the server, released in reverse when the overlay closes.
class Overlay {
public:
    Overlay(Display* display, const ScreenArea& area, const ScreenPixels& bright, const ScreenPixels& dimmed)
        : display_(display), dimmed_(upload(display, dimmed)), bright_(upload(display, bright)) {
        if (dimmed_ == 0 || bright_ == 0) return;
        cursor_ = XCreateFontCursor(display, XC_crosshair);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixmap = dimmed_;
        attributes.event_mask = kInputEvents | KeyPressMask | ExposureMask | StructureNotifyMask;
        attributes.cursor = cursor_;
        window_ = XCreateWindow(display, DefaultRootWindow(display), area.left, area.top, dimmed.width, dimmed.height,
                                0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixmap | CWEventMask | CWCursor, &attributes);
        if (window_ == 0) return;
        XStoreName(display, window_, kWindowTitle);
        XClassHint hint{const_cast<char*>(kWindowClass), const_cast<char*>(kWindowClass)};
        XSetClassHint(display, window_, &hint);
        gc_ = XCreateGC(display, window_, 0, nullptr);
        XSetForeground(display, gc_, x11_colour_pixel(display, kCaptureRed));
        XSetLineAttributes(display, gc_, kFrameWidth, LineSolid, CapButt, JoinMiter);
    }
    ~Overlay() {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        if (gc_ != nullptr) XFreeGC(display_, gc_);
        if (window_ != 0) XDestroyWindow(display_, window_);
        if (cursor_ != 0) XFreeCursor(display_, cursor_);
        if (bright_ != 0) XFreePixmap(display_, bright_);
        if (dimmed_ != 0) XFreePixmap(display_, dimmed_);
        XSync(display_, False);
    }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    bool created() const { return window_ != 0; }

    // Maps the window above every other and takes the pointer and the keyboard.
    void open() {
        XMapRaised(display_, window_);
        XEvent event;
        do {
            XWindowEvent(display_, window_, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        grab_with_retries([&] {
            return XGrabPointer(display_, window_, False, kInputEvents, GrabModeAsync, GrabModeAsync, None, cursor_,
                                CurrentTime);
        });
        grab_with_retries(
            [&] { return XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime); });
        XSync(display_, False);
    }

    // Hands input to the handler until a view closes the overlay.
    void serve(const OverlayHandler& handler) {
        while (true) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == Expose && event.xexpose.count == 0) {
                draw_highlight();
                continue;
            }
            const auto input = input_of(event);
            if (!input) continue;
            const OverlayView view = handler(*input);
            if (view.closed) return;
            if (view.highlight != highlight_) {
                clear_highlight();
                highlight_ = view.highlight;
                draw_highlight();
            }
        }
    }

private:
    static std::optional<OverlayInput> input_of(XEvent& event) {
        switch (event.type) {
            case ButtonPress:
                if (event.xbutton.button == Button1) {
                    return OverlayInput{OverlayInputKind::LeftDown, event.xbutton.x, event.xbutton.y};
                }
                if (event.xbutton.button == Button3) return OverlayInput{OverlayInputKind::RightDown, 0, 0};
                return std::nullopt;
            case ButtonRelease:
                if (event.xbutton.button != Button1) return std::nullopt;
                return OverlayInput{OverlayInputKind::LeftUp, event.xbutton.x, event.xbutton.y};
            case MotionNotify: return OverlayInput{OverlayInputKind::PointerMove, event.xmotion.x, event.xmotion.y};
            case KeyPress:
                if (XLookupKeysym(&event.xkey, 0) != XK_Escape) return std::nullopt;
                return OverlayInput{OverlayInputKind::Escape, 0, 0};
            default: return std::nullopt;
        }
    }

    // Back to the dimmed background, frame included (it reaches half its width outside).
    void clear_highlight() {
        if (!highlight_) return;
        const ScreenArea& a = *highlight_;
        XClearArea(display_, window_, a.left - kFrameWidth, a.top - kFrameWidth,
                   static_cast<unsigned>(a.right - a.left + 2 * kFrameWidth),
                   static_cast<unsigned>(a.bottom - a.top + 2 * kFrameWidth), False);
    }

    void draw_highlight() {
        if (!highlight_) return;
        const ScreenArea& a = *highlight_;
        const auto width = static_cast<unsigned>(a.right - a.left);
        const auto height = static_cast<unsigned>(a.bottom - a.top);
        XCopyArea(display_, bright_, window_, gc_, a.left, a.top, width, height, a.left, a.top);
        XDrawRectangle(display_, window_, gc_, a.left, a.top, width, height);
        XFlush(display_);
    }

    Display* display_;
    Pixmap dimmed_;
    Pixmap bright_;
    Cursor cursor_ = 0;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    std::optional<ScreenArea> highlight_;
};

}  // namespace

Result<void, std::string> X11RegionOverlay::run(const ScreenArea& area, const ScreenPixels& bright,
                                                const ScreenPixels& dimmed, const OverlayHandler& handler) {
    X11Connection connection = open_x11_connection();
    if (!connection) return unexpected(std::string(kNoDisplay));
    Overlay overlay(connection.get(), area, bright, dimmed);
    if (!overlay.created()) return unexpected(std::string(kNoWindow));
    overlay.open();
    overlay.serve(handler);
    return {};
}

}  // namespace zv::platform
