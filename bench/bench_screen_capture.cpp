// A full-screen capture with PNG encoding of a 1920 x 1080 screen, beside ImageMagick's
// `import -window root` writing a PNG of the same screen. The screen shows a generated desktop
// (flat panels, lines of glyph-like marks, a photographic area) so that compression does real work.
// Runs on a private Xvfb display: without DISPLAY it starts itself again under the test display
// script.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "capture/image_codec.hpp"
#include "capture/screen_capture.hpp"
#include "platform/linux/x_screen_source.hpp"
#include "util/sha256.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kWarmUp = 3;
constexpr int kRounds = 20;

// B, G, R, x pixels of a plausible desktop.
std::vector<std::uint32_t> desktop_pixels() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight);
    std::mt19937 random(42);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t c = 0xDFE6EE + static_cast<std::uint32_t>(y / 60);  // slow background gradient
            if (x >= 200 && x < 1500 && y >= 80 && y < 1000) c = 0xFFFFFF;   // application window
            if (x >= 200 && x < 1500 && y >= 80 && y < 112) c = 0x1E293B;    // title bar
            if (y >= 1040) c = 0x2563EB;                                       // task bar
            if (x >= 1550 && x < 1900 && y >= 80 && y < 600) {                 // photograph
                const double v = 128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.031) + (random() % 24);
                const auto b = static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
                c = (b << 16) | ((b * 3 / 4) << 8) | (255 - b);
            }
            px[static_cast<std::size_t>(y) * kWidth + x] = c;
        }
    }
    // Text: rows of short dark marks in the window, like words of 6 to 60 pixels.
    for (int line = 0; line < 40; ++line) {
        const int top = 130 + line * 21;
        for (int x = 230; x < 1450;) {
            const int word = 6 + static_cast<int>(random() % 55);
            for (int dy = 0; dy < 11; ++dy) {
                for (int dx = 0; dx < word && x + dx < 1450; ++dx) {
                    if (random() % 3 == 0) px[static_cast<std::size_t>(top + dy) * kWidth + x + dx] = 0x334155;
                }
            }
            x += word + 7;
        }
    }
    return px;
}

// A window covering the screen that shows the desktop picture; kept until the benchmark ends.
class DesktopWindow {
public:
    DesktopWindow() : display_(XOpenDisplay(nullptr)), pixels_(desktop_pixels()) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(display_, window_);
        XEvent event;
        XWindowEvent(display_, window_, ExposureMask, &event);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(pixels_.data()), kWidth, kHeight, 32, 0);
        GC gc = XCreateGC(display_, window_, 0, nullptr);
        XPutImage(display_, window_, gc, image, 0, 0, 0, 0, kWidth, kHeight);
        XFreeGC(display_, gc);
        image->data = nullptr;  // owned by pixels_
        XDestroyImage(image);
        XSync(display_, False);
    }
    ~DesktopWindow() { XCloseDisplay(display_); }

private:
    Display* display_;
    std::vector<std::uint32_t> pixels_;
    Window window_ = 0;
};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Stage {
    const char* name;
    std::vector<double> times;
};

std::size_t ours(const platform::XScreenSource& screen, std::vector<double>& total) {
    const auto start = Clock::now();
    const auto captured = capture::capture_scope(screen, model::CaptureScope{model::CaptureScope::FullScreen{"display-1"}});
    total.push_back(ms_since(start));
    if (!captured) {
        std::fprintf(stderr, "capture failed: %s\n", captured.error().c_str());
        std::exit(1);
    }
    return captured->png.size();
}

void import_root(const std::string& out, std::vector<double>& total) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execlp("import", "import", "-window", "root", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    total.push_back(ms_since(start));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "import failed\n");
        std::exit(1);
    }
}

// Where our time goes: the same steps as a capture, one at a time.
void stages(const platform::XScreenSource& screen, std::vector<Stage>& out) {
    auto t = Clock::now();
    auto copied = screen.copy_area(0, 0, kWidth, kHeight);
    out[0].times.push_back(ms_since(t));
    t = Clock::now();
    std::vector<std::uint8_t>& px = copied->bgrx;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        std::swap(px[i], px[i + 2]);
        px[i + 3] = 0xFF;
    }
    out[1].times.push_back(ms_since(t));
    t = Clock::now();
    const auto png = capture::encode_png(capture::RgbaImage{kWidth, kHeight, std::move(px)});
    out[2].times.push_back(ms_since(t));
    t = Clock::now();
    (void)util::sha256_hex(*png);
    out[3].times.push_back(ms_since(t));
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        const std::string wrapper = std::string(ZV_SOURCE_DIR) + "/scripts/with-test-display";
        execv(wrapper.c_str(), std::vector<char*>{const_cast<char*>(wrapper.c_str()), argv[0], nullptr}.data());
        std::perror("with-test-display");
        return 1;
    }
    (void)argc;
    DesktopWindow desktop;
    const platform::XScreenSource screen;
    const std::string out = "/tmp/zv-bench-import-" + std::to_string(getpid()) + ".png";
    std::vector<double> ours_ms, import_ms, ignored;
    std::size_t png_size = 0;
    for (int i = 0; i < kWarmUp; ++i) {
        ours(screen, ignored);
        import_root(out, ignored);
    }
    std::vector<Stage> parts = {{"copy (XShm)", {}}, {"B,G,R,x to RGBA", {}}, {"PNG encoding", {}}, {"SHA-256", {}}};
    for (int i = 0; i < kRounds; ++i) {
        png_size = ours(screen, ours_ms);
        import_root(out, import_ms);
        stages(screen, parts);
    }
    std::remove(out.c_str());
    const double a = median(ours_ms);
    const double b = median(import_ms);
    std::printf("screen capture 1920x1080, median of %d alternating rounds\n", kRounds);
    std::printf("  capture_scope + PNG       %8.1f ms  (PNG %zu bytes)\n", a, png_size);
    std::printf("  import -window root (PNG) %8.1f ms\n", b);
    std::printf("  ratio                     %8.2f  (goal: under 60 ms and under 0.5: %s)\n", a / b,
                a < 60 && a < 0.5 * b ? "met" : "MISSED");
    for (const Stage& s : parts) std::printf("    %-22s %8.1f ms\n", s.name, median(s.times));
    return 0;
}
