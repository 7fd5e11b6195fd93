#include "platform/linux/x11_preview_border.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "platform/linux/x11_colour.hpp"
#include "platform/linux/x11_connection.hpp"

namespace zv::platform {
namespace {

constexpr char kWindowTitle[] = "Zentrovale Preview Border";
constexpr char kWindowClass[] = "ZentrovalePreviewBorderClass";
constexpr unsigned short kRingWidth = 6;
// X window sizes are 16-bit.
constexpr std::uint32_t kMaxSide = 32767;
// Windows that the border covered repaint themselves once it is gone; the capture waits this long
// for them.
constexpr std::chrono::milliseconds kRepaintWait{40};

}  // namespace

struct X11PreviewBorder::BorderWindow {
    X11Connection connection;
    ::Window id = 0;
};

X11PreviewBorder::X11PreviewBorder() = default;
X11PreviewBorder::~X11PreviewBorder() = default;  // closing the connection destroys the window

void X11PreviewBorder::show(const WindowRect& area) {
    std::lock_guard lock(mutex_);
    if (!creation_tried_) {
        creation_tried_ = true;
        window_ = create_window();
    }
    if (!window_) return;
    Display* display = window_->connection.get();
    const auto width = static_cast<unsigned short>(std::min(area.width, kMaxSide));
    const auto height = static_cast<unsigned short>(std::min(area.height, kMaxSide));
    XMoveResizeWindow(display, window_->id, area.x, area.y, width, height);
    const std::array<XRectangle, 4> ring = {{
        {0, 0, width, kRingWidth},
        {0, static_cast<short>(height - kRingWidth), width, kRingWidth},
        {0, 0, kRingWidth, height},
        {static_cast<short>(width - kRingWidth), 0, kRingWidth, height},
    }};
    XShapeCombineRectangles(display, window_->id, ShapeBounding, 0, 0, const_cast<XRectangle*>(ring.data()),
                            static_cast<int>(ring.size()), ShapeSet, Unsorted);
    shown_ = true;
    if (withdrawn_ == 0) XMapRaised(display, window_->id);
    XSync(display, False);
}

void X11PreviewBorder::hide() {
    std::lock_guard lock(mutex_);
    shown_ = false;
    if (!window_) return;
    XUnmapWindow(window_->connection.get(), window_->id);
    XSync(window_->connection.get(), False);
}

void X11PreviewBorder::withdraw() const {
    std::lock_guard lock(mutex_);
    if (withdrawn_++ > 0 || !shown_ || !window_) return;
    XUnmapWindow(window_->connection.get(), window_->id);
    XSync(window_->connection.get(), False);
    std::this_thread::sleep_for(kRepaintWait);
}

void X11PreviewBorder::restore() const {
    std::lock_guard lock(mutex_);
    if (--withdrawn_ > 0 || !shown_ || !window_) return;
    XMapRaised(window_->connection.get(), window_->id);
    XSync(window_->connection.get(), False);
}

std::unique_ptr<X11PreviewBorder::BorderWindow> X11PreviewBorder::create_window() {
    X11Connection connection = open_x11_connection();
    if (!connection) return nullptr;
    Display* display = connection.get();
    int event_base = 0;
    int error_base = 0;
    if (!XShapeQueryExtension(display, &event_base, &error_base)) return nullptr;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = x11_colour_pixel(display, kCaptureRed);
    const ::Window id = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    if (id == 0) return nullptr;
    XStoreName(display, id, kWindowTitle);
    XClassHint hint{const_cast<char*>(kWindowClass), const_cast<char*>(kWindowClass)};
    XSetClassHint(display, id, &hint);
    // An empty input shape: pointer input goes to whatever lies beneath.
    XShapeCombineRectangles(display, id, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSync(display, False);
    return std::make_unique<BorderWindow>(BorderWindow{std::move(connection), id});
}

}  // namespace zv::platform
