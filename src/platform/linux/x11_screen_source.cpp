#include "platform/linux/x11_screen_source.hpp"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/linux/x11_connection.hpp"

namespace zv::platform {
namespace {

constexpr int kDefaultDpi = 96;
// A copy larger than this is refused before allocating: no screen is that large, and a region's
// size comes straight from the caller.
constexpr std::uint64_t kMaxCopyBytes = 1ull << 30;

struct XImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImagePtr = std::unique_ptr<XImage, XImageDestroyer>;

// The intersection of the requested rectangle with the root window, in root coordinates.
struct Overlap {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
};

// The root window's size as the server has it now: a kept connection's setup data goes stale when
// the screen is resized.
struct RootSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

RootSize root_size(Display* display) {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth)) {
        return {};
    }
    return {width, height};
}

Overlap overlap_with_root(const RootSize& root, std::int64_t x, std::int64_t y, std::int64_t width,
                          std::int64_t height) {
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min(x + width, root.width);
    const std::int64_t bottom = std::min(y + height, root.height);
    if (left >= right || top >= bottom) return {};
    return Overlap{static_cast<int>(left), static_cast<int>(top), static_cast<unsigned>(right - left),
                   static_cast<unsigned>(bottom - top)};
}

struct XImageHeader {
    void operator()(XImage* image) const {
        image->data = nullptr;  // the pixels belong to the segment
        XDestroyImage(image);
    }
};

// A shared-memory segment attached to the server, kept from one copy to the next: a new segment the
// size of the screen costs more than the copy itself, as every page of it is new to both processes.
// Everything is undone in reverse on destruction, before the connection closes.
class SharedSegment {
public:
    SharedSegment(Display* display, std::size_t bytes) : display_(display), bytes_(bytes) {
        segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment_.shmid < 0) return;
        void* address = shmat(segment_.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) return;
        segment_.shmaddr = static_cast<char*>(address);
        segment_.readOnly = False;
        // A refused attach (a server on another host, another IPC namespace) makes grab fail.
        attached_ = XShmAttach(display, &segment_) != 0;
    }
    ~SharedSegment() {
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
        }
        if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
        if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    bool usable() const { return attached_; }
    std::size_t bytes() const { return bytes_; }

    // The root window's pixels in the area, read into the segment; null when they do not fit in it
    // or the server could not deliver them.
    std::unique_ptr<XImage, XImageHeader> grab(int x, int y, unsigned width, unsigned height) {
        const int screen = DefaultScreen(display_);
        std::unique_ptr<XImage, XImageHeader> image(XShmCreateImage(display_, DefaultVisual(display_, screen),
                                                                    DefaultDepth(display_, screen), ZPixmap,
                                                                    segment_.shmaddr, &segment_, width, height));
        if (!image || static_cast<std::size_t>(image->bytes_per_line) * height > bytes_) return nullptr;
        if (XShmGetImage(display_, DefaultRootWindow(display_), image.get(), x, y, AllPlanes) == 0) return nullptr;
        return image;
    }

private:
    Display* display_;
    std::size_t bytes_;
    XShmSegmentInfo segment_{0, -1, nullptr, False};
    bool attached_ = false;
};

// Eight bits of the channel selected by the mask.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

bool is_bgrx(const XImage& image) {
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
           image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

// Copies the image into the buffer at (at_x, at_y), as B, G, R, x whatever the server's format.
void place_image(XImage& image, ScreenPixels& out, std::uint32_t at_x, std::uint32_t at_y) {
    const std::size_t out_stride = static_cast<std::size_t>(out.width) * 4;
    for (int row = 0; row < image.height; ++row) {
        std::uint8_t* target = out.bgrx.data() + (at_y + row) * out_stride + static_cast<std::size_t>(at_x) * 4;
        if (is_bgrx(image)) {
            std::memcpy(target, image.data + static_cast<std::size_t>(row) * image.bytes_per_line,
                        static_cast<std::size_t>(image.width) * 4);
            continue;
        }
        for (int col = 0; col < image.width; ++col) {
            const unsigned long pixel = XGetPixel(&image, col, row);
            target[col * 4] = channel(pixel, image.blue_mask);
            target[col * 4 + 1] = channel(pixel, image.green_mask);
            target[col * 4 + 2] = channel(pixel, image.red_mask);
        }
    }
}

// Reads the overlap into the buffer through the reused segment when the server offers shared
// memory, else with a plain image request; false when the server refused both.
bool copy_overlap(Display* display, std::unique_ptr<SharedSegment>& shared, std::uint64_t screen_bytes,
                  const Overlap& area, ScreenPixels& out, std::uint32_t at_x, std::uint32_t at_y) {
    if (XShmQueryExtension(display)) {
        // Room for the whole screen, whatever part of it is asked for; made again when the screen grew.
        if (!shared || shared->bytes() < screen_bytes) {
            shared.reset();
            shared = std::make_unique<SharedSegment>(display, screen_bytes);
        }
        if (shared->usable()) {
            if (auto image = shared->grab(area.x, area.y, area.width, area.height)) {
                place_image(*image, out, at_x, at_y);
                return true;
            }
        }
    }
    XImagePtr image(
        XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width, area.height, AllPlanes, ZPixmap));
    if (!image) return false;
    place_image(*image, out, at_x, at_y);
    return true;
}

std::optional<int> dpi_resource(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    std::optional<int> dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        const double parsed = std::strtod(value.addr, &end);
        if (end != value.addr && parsed >= 1 && parsed < 100000) dpi = static_cast<int>(parsed);
    }
    XrmDestroyDatabase(database);
    return dpi;
}

// X servers need not name a primary monitor (Xvfb and many single-screen set-ups do not); the
// desktop always has one, so the monitor holding the root's origin, or else the first, is taken.
void mark_primary_if_none(std::vector<std::optional<MonitorArea>>& list) {
    if (std::any_of(list.begin(), list.end(), [](const auto& m) { return m->primary; })) return;
    const auto at_origin = std::find_if(list.begin(), list.end(), [](const auto& m) {
        return m->area.left <= 0 && m->area.top <= 0 && m->area.right > 0 && m->area.bottom > 0;
    });
    (at_origin != list.end() ? *at_origin : list.front())->primary = true;
}

}  // namespace

std::optional<int> X11ScreenSource::horizontal_dpi() const {
    X11Connection display = open_x11_connection();
    if (!display) return std::nullopt;
    return dpi_resource(display.get()).value_or(kDefaultDpi);
}

std::vector<std::optional<MonitorArea>> X11ScreenSource::monitors() const {
    X11Connection display = open_x11_connection();
    if (!display) return {};
    Display* d = display.get();
    std::vector<std::optional<MonitorArea>> list;
    int event_base = 0;
    int error_base = 0;
    int count = 0;
    XRRMonitorInfo* infos = XRRQueryExtension(d, &event_base, &error_base)
                                ? XRRGetMonitors(d, DefaultRootWindow(d), True, &count)
                                : nullptr;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = infos[i];
        list.push_back(MonitorArea{{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0});
    }
    if (infos != nullptr) XRRFreeMonitors(infos);
    if (list.empty()) {
        // A server without monitor information still has its root window: one primary monitor.
        const int screen = DefaultScreen(d);
        list.push_back(MonitorArea{{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)}, true});
    }
    mark_primary_if_none(list);
    return list;
}

std::optional<ScreenArea> X11ScreenSource::window_area(std::uint64_t window_id) const {
    // X window ids are 32-bit; Xlib would silently cut a larger number down to another window's id.
    if (window_id == 0 || window_id > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    X11Connection display = open_x11_connection();
    if (!display) return std::nullopt;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), window_id, &attributes) == 0) return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display.get(), window_id, attributes.root, 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return ScreenArea{x, y, x + attributes.width, y + attributes.height};
}

// The connection and segment that copies reuse, one copy at a time.
struct X11ScreenSource::Reused {
    std::mutex mutex;
    X11Connection display;
    std::unique_ptr<SharedSegment> shared;  // declared last: detached before the connection closes
};

X11ScreenSource::X11ScreenSource(const CaptureExclusion* excluded)
    : excluded_(excluded), reused_(std::make_unique<Reused>()) {}
X11ScreenSource::~X11ScreenSource() = default;

Result<ScreenPixels, ScreenCopyError> X11ScreenSource::copy_area(std::int32_t x, std::int32_t y, std::uint32_t width,
                                                                 std::uint32_t height) const {
    std::lock_guard lock(reused_->mutex);
    if (!reused_->display) reused_->display = open_x11_connection();
    Display* display = reused_->display.get();
    if (display == nullptr) return unexpected(ScreenCopyError::NoScreen);
    if (static_cast<std::uint64_t>(width) * height * 4 > kMaxCopyBytes) {
        return unexpected(ScreenCopyError::NoPixelBuffer);
    }
    // Zero-filled: whatever lies outside the root window stays black.
    ScreenPixels pixels{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    const RootSize root = root_size(display);
    const Overlap area = overlap_with_root(root, x, y, width, height);
    if (area.width == 0) return pixels;
    const auto screen_bytes = static_cast<std::uint64_t>(root.width * root.height * 4);
    if (excluded_ != nullptr) excluded_->withdraw();
    const bool copied = copy_overlap(display, reused_->shared, screen_bytes, area, pixels,
                                     static_cast<std::uint32_t>(area.x - std::int64_t{x}),
                                     static_cast<std::uint32_t>(area.y - std::int64_t{y}));
    if (excluded_ != nullptr) excluded_->restore();
    if (!copied) return unexpected(ScreenCopyError::CopyFailed);
    return pixels;
}

}  // namespace zv::platform
