// Click to stored step in real applications: XTest clicks on a toggle button of the GTK 3 and the
// GTK 4 widget factory under a window manager, while the headless host records the display with
// the real accessibility lookup and text recognition, each timed from the click to the host's
// event line, with the CPU time the host used meanwhile: the first step of a new recording, and a
// later step of one. Beside them, how long the accessibility lookup alone takes there; the three
// take turns in each round. Under the windows the desktop shows a screenshot-like picture, another
// one for each click, so that every step stores a picture that compresses like a real screen. Runs
// itself on a private X display and D-Bus session. Last, the host's resident memory as a guide
// grows to 500 steps.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/recording/host_session.hpp"
#include "capture/element_lookup.hpp"
#include "desktop_background.hpp"
#include "home_folder.hpp"
#include "platform/linux/accessibility.hpp"
#include "private_display.hpp"
#include "side_by_side.hpp"
#include "support/real_desktop/real_desktop.hpp"

// Last: Xlib's macros (Bool, Status, ...) would break the declarations above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using zv::app::test::HostSession;
namespace bench = zv::bench;

constexpr const char* kPrograms[] = {"gtk3-widget-factory", "gtk4-widget-factory"};
constexpr const char* kTarget = "togglebutton";
constexpr int kRounds = 15;
constexpr std::size_t kMemorySteps = 500;
constexpr std::size_t kMemoryReports[] = {50, 250, 500};

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "recording benchmark: %s\n", why);
    std::exit(1);
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

class Clicker {
public:
    Clicker() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) fail("no display to click on");
    }
    ~Clicker() { XCloseDisplay(display_); }
    void move_to(std::pair<std::int32_t, std::int32_t> point) {
        XTestFakeMotionEvent(display_, -1, point.first, point.second, 0);
        XSync(display_, False);
    }
    void click() {
        XTestFakeButtonEvent(display_, 1, True, 0);
        XTestFakeButtonEvent(display_, 1, False, 0);
        XFlush(display_);
    }

private:
    Display* display_;
};

// The host recording a guide on the display, clicked where the pointer stands, on a desktop that
// changes before each click.
class RecordedClicks {
public:
    RecordedClicks(HostSession& host, std::string guide_id) : host_(host), guide_id_(std::move(guide_id)) {}

    void start() {
        host_.events.clear();
        if (!zv::app::test::at(zv::app::test::start_recording(host_, guide_id_), "ok").is<zv::json::Object>()) {
            fail("a recording did not start");
        }
    }
    void stop() { host_.call("stop_recording"); }

    // Clicks once and waits for the event line of step `step` of the recording; timed from the
    // click to the event, with the host's CPU time meanwhile.
    bench::Run click(std::size_t step) {
        desktop_.show(next_variant_++);
        const double cpu_before = bench::process_cpu_ms(host_.pid());
        const auto start = Clock::now();
        clicker_.click();
        if (!host_.wait_for_events(step)) fail("no event for a step");
        return {bench::ms_between(start, Clock::now()), bench::process_cpu_ms(host_.pid()) - cpu_before};
    }

    void point_at(std::pair<std::int32_t, std::int32_t> target) { clicker_.move_to(target); }

private:
    HostSession& host_;
    std::string guide_id_;
    Clicker clicker_;
    bench::DesktopBackground desktop_;
    std::uint32_t next_variant_ = 0;
};

// The first step of a new recording.
bench::Run first_step(RecordedClicks& clicks) {
    clicks.start();
    const bench::Run first = clicks.click(1);
    clicks.stop();
    return first;
}

// A later step: the second of a new recording.
bench::Run later_step(RecordedClicks& clicks) {
    clicks.start();
    clicks.click(1);
    const bench::Run second = clicks.click(2);
    clicks.stop();
    return second;
}

// The accessibility lookup alone, in this process, without a time limit.
bench::Run lookup_at(const std::shared_ptr<const zv::platform::Accessibility>& accessibility,
                     std::pair<std::int32_t, std::int32_t> point) {
    return bench::run_here(
        [&] { zv::capture::accessible_element_at_with_timeout(accessibility, point.first, point.second, 60'000); });
}

void time_clicks_in(zv::test::RealDesktop& desktop, HostSession& host, RecordedClicks& clicks, const char* program) {
    desktop.activate(program);
    const auto control = desktop.control(program, kTarget);
    if (!control) fail("the toggle button was not found");
    const std::pair target{control->rect.centre_x(), control->rect.centre_y()};
    if (!zv::app::test::wait_until_control_is_named(host, target, kTarget)) {
        fail("the host could not record the toggle button");
    }
    clicks.point_at(target);
    const auto accessibility = std::make_shared<zv::platform::LinuxAccessibility>();
    const auto figures = bench::measure_sides({[&] { return first_step(clicks); }, [&] { return later_step(clicks); },
                                               [&] { return lookup_at(accessibility, target); }},
                                              kRounds);
    std::printf("%s:\n", program);
    bench::print_figure("click to step, first step of a recording", figures[0]);
    bench::print_figure("click to step, a later step (the second)", figures[1]);
    bench::print_figure("accessibility lookup at the button alone", figures[2]);
}

void report_memory(HostSession& host, RecordedClicks& clicks) {
    clicks.start();
    for (std::size_t step = 1; step <= kMemorySteps; ++step) {
        clicks.click(step);
        if (std::find(std::begin(kMemoryReports), std::end(kMemoryReports), step) != std::end(kMemoryReports)) {
            std::printf("host resident memory after %3zu steps: %7.1f MiB\n", step,
                        static_cast<double>(resident_kib(host.pid())) / 1024.0);
        }
    }
    clicks.stop();
}

int run_on_display() {
    char folder[] = "/tmp/zv-bench-recording-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    zv::test::RealDesktop desktop;
    if (!desktop.ready()) fail("the window manager did not start");
    for (const char* program : kPrograms) {
        if (!desktop.start(program) || !desktop.accessible(program)) fail("a widget factory did not start");
    }
    HostSession host(zv::app::test::host_variables(folder));
    const std::string guide_id = zv::app::test::set_up_vault_and_guide(host);
    if (guide_id.empty()) fail("the host could not set up its vault");
    RecordedClicks clicks(host, guide_id);
    std::printf("click to stored step, screenshot-like desktop, medians of %d alternating rounds (%s)\n", kRounds,
                bench::load_average().c_str());
    for (const char* program : kPrograms) time_clicks_in(desktop, host, clicks, program);
    report_memory(host, clicks);
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace

int main(int, char** argv) { return zv::bench::on_private_display(argv, run_on_display); }
