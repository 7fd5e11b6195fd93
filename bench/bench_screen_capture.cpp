// A full-screen capture with PNG encoding of a 1920 x 1080 screen, beside ImageMagick's
// `import -window root` writing a PNG of the same screen. The screen shows a desktop drawn by
// ImageMagick (panels, lines of text, a photographic area) so that compression does real work.
// Runs on a private Xvfb display: without DISPLAY it starts itself again under the test display
// script.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "capture/screen_capture.hpp"
#include "image/image_codec.hpp"
#include "platform/linux/x11_screen_source.hpp"
#include "run_program.hpp"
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

bool run(std::vector<std::string> args) { return bench::run_program(std::move(args)).ok; }

// ImageMagick draws a plausible desktop: a gradient background, an application window with a
// title bar and forty lines of anti-aliased text, a photographic area and a task bar.
std::string desktop_drawing() {
    std::string mvg =
        "fill '#FFFFFF' rectangle 200,80 1500,1000 fill '#1E293B' rectangle 200,80 1500,112 "
        "fill '#2563EB' rectangle 0,1040 1920,1080 fill '#1E293B' font-size 14 ";
    for (int line = 0; line < 40; ++line) {
        mvg += "text 230," + std::to_string(140 + line * 21) + " 'Step " + std::to_string(line + 1) +
               ": Click the Settings button, then choose File > Export and confirm the dialog (0123456789)' ";
    }
    return mvg;
}

// B, G, R, x pixels of the desktop (little-endian 32-bit words 0x00RRGGBB).
std::vector<std::uint32_t> desktop_pixels() {
    const std::string file = "/tmp/zv-bench-desktop-" + std::to_string(getpid()) + ".png";
    const bool drawn = run({"convert",
                            "-size",
                            "1920x1080",
                            "gradient:#DFE6EE-#F8FAFC",
                            "(",
                            "-size",
                            "350x520",
                            "-seed",
                            "42",
                            "plasma:fractal",
                            "-blur",
                            "0x2",
                            ")",
                            "-geometry",
                            "+1550+80",
                            "-composite",
                            "-font",
                            "DejaVu-Sans",
                            "-draw",
                            desktop_drawing(),
                            "PNG32:" + file});
    std::FILE* in = drawn ? std::fopen(file.c_str(), "rb") : nullptr;
    std::vector<std::uint8_t> png;
    for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) png.push_back(static_cast<std::uint8_t>(c));
    if (in != nullptr) std::fclose(in);
    std::remove(file.c_str());
    const auto image = zv::image::decode_image(png);
    if (!image || image->width != kWidth || image->height != kHeight) {
        std::fprintf(stderr, "could not draw the desktop with ImageMagick\n");
        std::exit(1);
    }
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint8_t* p = &image->pixels[i * 4];
        px[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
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
    std::vector<double> wall;
    std::vector<double> cpu;  // of this thread: what the step itself costs, whatever else the machine runs
};

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename F>
void measure(Stage& stage, F&& step) {
    const double cpu = thread_cpu_ms();
    const auto start = Clock::now();
    step();
    stage.wall.push_back(ms_since(start));
    stage.cpu.push_back(thread_cpu_ms() - cpu);
}

std::size_t ours(const platform::X11ScreenSource& screen, std::vector<double>& total) {
    const auto start = Clock::now();
    const auto captured =
        capture::capture_scope(screen, model::CaptureScope{model::CaptureScope::FullScreen{"display-1"}});
    total.push_back(ms_since(start));
    if (!captured) {
        std::fprintf(stderr, "capture failed: %s\n", captured.error().c_str());
        std::exit(1);
    }
    return captured->png.size();
}

void import_root(const std::string& out, std::vector<double>& total) {
    const auto start = Clock::now();
    const bool ok = run({"import", "-window", "root", out});
    total.push_back(ms_since(start));
    if (!ok) {
        std::fprintf(stderr, "import failed\n");
        std::exit(1);
    }
}

// Where our time goes: the same steps as a capture, one at a time.
void stages(const platform::X11ScreenSource& screen, std::vector<Stage>& out) {
    Result<platform::ScreenPixels, platform::ScreenCopyError> copied = platform::ScreenPixels{};
    measure(out[0], [&] { copied = screen.copy_area(0, 0, kWidth, kHeight); });
    std::vector<std::uint8_t>& px = copied->bgrx;
    measure(out[1], [&] {
        for (std::size_t i = 0; i < px.size(); i += 4) {
            std::swap(px[i], px[i + 2]);
            px[i + 3] = 0xFF;
        }
    });
    Result<std::vector<std::uint8_t>, std::string> png = std::vector<std::uint8_t>{};
    measure(out[2], [&] { png = zv::image::encode_png(zv::image::RgbaImage{kWidth, kHeight, std::move(px)}); });
    measure(out[3], [&] { (void)util::sha256_hex(*png); });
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
    const platform::X11ScreenSource screen;
    const std::string out = "/tmp/zv-bench-import-" + std::to_string(getpid()) + ".png";
    std::vector<double> ours_ms, import_ms, ignored;
    std::size_t png_size = 0;
    for (int i = 0; i < kWarmUp; ++i) {
        ours(screen, ignored);
        import_root(out, ignored);
    }
    std::vector<Stage> parts = {
        {"copy (XShm)", {}, {}}, {"B,G,R,x to RGBA", {}, {}}, {"PNG encoding", {}, {}}, {"SHA-256", {}, {}}};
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
    std::printf("  where the time goes (median wall / this thread's CPU):\n");
    for (const Stage& s : parts) std::printf("    %-22s %8.1f ms  %8.1f ms\n", s.name, median(s.wall), median(s.cpu));
    return 0;
}
