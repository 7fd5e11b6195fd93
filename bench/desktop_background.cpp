/*
 * Puts a numbered picture on the X root window: its PNG comes from the list of variants drawn so
 * far, is decoded, reordered to the visual's bytes and copied into a pixmap that becomes the
 * root's background. The constructor opens the connection and that one pixmap, and each call to
 * show draws into it again.
 */
#include "desktop_background.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/image_codec.hpp"
#include "realistic_screenshot.hpp"

#include <X11/Xutil.h>

namespace zv::bench {
namespace {

constexpr std::uint32_t kVariants = 100;

// R, G, B, A to the 32-bit B, G, R, x pixels of a 24-bit X visual.
std::vector<std::uint8_t> to_bgrx(const image::RgbaImage& picture) {
    std::vector<std::uint8_t> bgrx(picture.pixels.size());
    // The fourth byte stays 0, since a 24-bit visual ignores it: 10, 20, 30, 255 becomes 30, 20,
    // 10, 0.
    for (std::size_t i = 0; i + 3 < bgrx.size(); i += 4) {
        bgrx[i] = picture.pixels[i + 2];
        bgrx[i + 1] = picture.pixels[i + 1];
        bgrx[i + 2] = picture.pixels[i];
    }
    return bgrx;
}

}  // namespace

DesktopBackground::DesktopBackground() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        std::fprintf(stderr, "benchmark set-up failed: no X display\n");
        std::exit(1);
    }
    const int screen = DefaultScreen(display_);
    pixmap_ = XCreatePixmap(display_, RootWindow(display_, screen), kScreenWidth, kScreenHeight,
                            static_cast<unsigned>(DefaultDepth(display_, screen)));
}

DesktopBackground::~DesktopBackground() {
    XFreePixmap(display_, pixmap_);
    XCloseDisplay(display_);
}

image::RgbaImage DesktopBackground::picture(std::uint32_t variant) {
    // Fills the list without gaps so that index and variant number agree: asking for 2 first draws
    // 0, 1 and 2.
    while (drawn_.size() <= variant)
        drawn_.push_back(realistic_screenshot_png(static_cast<std::uint32_t>(drawn_.size())));
    auto decoded = image::decode_image(drawn_[variant]);
    if (!decoded) std::abort();
    return std::move(*decoded);
}

void DesktopBackground::show(std::uint32_t turn) {
    std::vector<std::uint8_t> pixels = to_bgrx(picture(turn % kVariants));
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), kScreenWidth, kScreenHeight, 32, 0);
    GC gc = XCreateGC(display_, pixmap_, 0, nullptr);
    XPutImage(display_, pixmap_, gc, image, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    XFreeGC(display_, gc);
    // XDestroyImage would otherwise free this memory along with the structure.
    image->data = nullptr;  // owned by `pixels`
    XDestroyImage(image);
    // Set again on every call, because X leaves open whether later drawing into a pixmap reaches a
    // background already made from it. Setting it repaints nothing; the clear does.
    XSetWindowBackgroundPixmap(display_, root, pixmap_);
    XClearWindow(display_, root);
    XSync(display_, False);
}

}  // namespace zv::bench
