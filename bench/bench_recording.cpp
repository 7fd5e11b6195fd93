// Click to stored step in real applications: XTest clicks on a toggle button of the GTK 3 and the
// GTK 4 widget factory under a window manager, while the headless host records the display with
// the real accessibility lookup and text recognition, each timed from the click to the host's
// event line: the first step of a new recording, and the later steps of one. Runs itself on a
// private X display and D-Bus session. Also reports how long the accessibility lookup alone takes
// there, and the host's resident memory as a guide grows to 500 steps.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/recording/host_session.hpp"
#include "capture/element_lookup.hpp"
#include "platform/linux/accessibility.hpp"
#include "support/real_desktop/real_desktop.hpp"

// Last: Xlib's macros (Bool, Status, ...) would break the declarations above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using zv::app::test::HostSession;

constexpr const char* kOnDisplayVariable = "ZV_BENCH_ON_TEST_DISPLAY";
constexpr const char* kPrograms[] = {"gtk3-widget-factory", "gtk4-widget-factory"};
constexpr const char* kTarget = "togglebutton";
constexpr std::size_t kRecordings = 15;   // first steps timed, one per recording
constexpr std::size_t kLaterSteps = 40;   // later steps timed in one recording
constexpr std::size_t kLookups = 50;
constexpr std::size_t kMemorySteps = 500;
constexpr std::size_t kMemoryReports[] = {50, 250, 500};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value at `fraction` of the sorted figures (nearest rank).
double percentile(std::vector<double> figures, double fraction) {
    std::sort(figures.begin(), figures.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(figures.size()) + 0.999999);
    return figures[std::clamp<std::size_t>(rank, 1, figures.size()) - 1];
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void report(const std::string& what, const std::vector<double>& figures) {
    std::printf("%-58s p50 %7.1f ms   p95 %7.1f ms   (%zu runs)\n", what.c_str(), percentile(figures, 0.5),
                percentile(figures, 0.95), figures.size());
}

class Clicker {
public:
    Clicker() : display_(XOpenDisplay(nullptr)) {}
    ~Clicker() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }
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

// Clicks once and times the click to the event line of step `step` of the host's events.
bool timed_click(Clicker& clicker, HostSession& host, std::size_t step, std::vector<double>& figures) {
    const auto start = Clock::now();
    clicker.click();
    if (!host.wait_for_events(step)) return false;
    figures.push_back(ms_since(start));
    return true;
}

int fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 1;
}

int run_on_display() {
    char folder[] = "/tmp/zv-bench-recording-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    zv::test::RealDesktop desktop;
    if (!desktop.ready()) return fail("the window manager did not start");
    for (const char* program : kPrograms) {
        if (!desktop.start(program) || !desktop.accessible(program)) return fail("a widget factory did not start");
    }
    HostSession host(zv::app::test::host_variables(folder));
    const std::string guide_id = zv::app::test::set_up_vault_and_guide(host);
    Clicker clicker;
    if (guide_id.empty() || !clicker.ready()) return fail("the host or the display could not be used");

    const auto accessibility = std::make_shared<zv::platform::LinuxAccessibility>();
    std::pair<std::int32_t, std::int32_t> last_target;
    for (const char* program : kPrograms) {
        desktop.activate(program);
        const auto control = desktop.control(program, kTarget);
        if (!control) return fail("the toggle button was not found");
        const std::pair target{control->rect.centre_x(), control->rect.centre_y()};
        last_target = target;
        if (!zv::app::test::wait_until_control_is_named(host, target, kTarget)) {
            return fail("the host could not record the toggle button");
        }
        clicker.move_to(target);

        std::vector<double> first, later;
        for (std::size_t recording = 0; recording < kRecordings; ++recording) {
            host.events.clear();
            if (!zv::app::test::at(zv::app::test::start_recording(host, guide_id), "ok").is<zv::json::Object>()) {
                return fail("a recording did not start");
            }
            if (!timed_click(clicker, host, 1, first)) return fail("no event for a first step");
            host.call("stop_recording");
        }
        host.events.clear();
        zv::app::test::start_recording(host, guide_id);
        std::vector<double> unused;
        if (!timed_click(clicker, host, 1, unused)) return fail("no event for a first step");
        for (std::size_t step = 2; step <= kLaterSteps + 1; ++step) {
            if (!timed_click(clicker, host, step, later)) return fail("no event for a later step");
        }
        host.call("stop_recording");
        report(std::string(program) + ": click to step, first step of a recording", first);
        report(std::string(program) + ": click to step, later steps", later);

        std::vector<double> lookups;
        for (std::size_t i = 0; i < kLookups; ++i) {
            const auto start = Clock::now();
            zv::capture::accessible_element_at_with_timeout(accessibility, target.first, target.second, 60'000);
            lookups.push_back(ms_since(start));
        }
        report(std::string(program) + ": accessibility lookup at the button alone", lookups);
    }

    host.events.clear();
    zv::app::test::start_recording(host, guide_id);
    clicker.move_to(last_target);
    for (std::size_t step = 1; step <= kMemorySteps; ++step) {
        clicker.click();
        if (!host.wait_for_events(step)) return fail("no event for a step of the long recording");
        if (std::find(std::begin(kMemoryReports), std::end(kMemoryReports), step) != std::end(kMemoryReports)) {
            std::printf("host resident memory after %3zu steps: %7.1f MiB\n", step,
                        static_cast<double>(resident_kib(host.pid())) / 1024.0);
        }
    }
    host.call("stop_recording");
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv(kOnDisplayVariable) != nullptr) return run_on_display();
    setenv(kOnDisplayVariable, "1", 1);
    const std::string script = std::string(ZV_SOURCE_DIR) + "/scripts/with-test-display";
    execl(script.c_str(), script.c_str(), argv[0], static_cast<char*>(nullptr));
    std::perror(script.c_str());
    return 1;
}
