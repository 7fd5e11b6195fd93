// Click to stored step: XTest clicks on a GTK window's button while the headless host records the
// display, each timed from the click to the host's event line, with text recognition and the real
// accessibility lookup on. Runs itself on a private X display and D-Bus session. Also reports how
// long the accessibility lookup alone takes at that point, and the host's resident memory as the
// guide grows to 500 steps.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/recording/host_session.hpp"
#include "capture/accessibility/accessible_window_process.hpp"
#include "capture/uia_lookup.hpp"
#include "platform/linux/accessibility.hpp"

// Last: Xlib's macros (Bool, Status, ...) would break the declarations above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using zv::app::test::HostSession;

constexpr const char* kOnDisplayVariable = "ZV_BENCH_ON_TEST_DISPLAY";
constexpr std::size_t kTimedClicks = 50;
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

void report(const char* what, const std::vector<double>& figures) {
    std::printf("%-44s p50 %7.1f ms   p95 %7.1f ms   (%zu runs)\n", what, percentile(figures, 0.5),
                percentile(figures, 0.95), figures.size());
}

int run_on_display() {
    char folder[] = "/tmp/zv-bench-recording-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    zv::capture::test::AccessibleWindowProcess window;
    if (!window.ready()) return std::fprintf(stderr, "the test window did not start\n"), 1;
    const auto b = window.rect("button");
    const std::pair button{b.x + b.width / 2, b.y + b.height / 2};

    HostSession host(zv::app::test::host_variables(folder));
    const std::string guide_id = zv::app::test::set_up_vault_and_guide(host);
    if (guide_id.empty() || !zv::app::test::wait_until_control_is_named(host, button, "Save file")) {
        return std::fprintf(stderr, "the host could not record the test window\n"), 1;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    XTestFakeMotionEvent(display, -1, button.first, button.second, 0);
    XSync(display, False);

    if (!zv::app::test::at(zv::app::test::start_recording(host, guide_id), "ok").is<zv::json::Object>()) return 1;
    std::vector<double> clicks;
    for (std::size_t step = 1; step <= kMemorySteps; ++step) {
        const auto start = Clock::now();
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        if (!host.wait_for_events(step)) return std::fprintf(stderr, "no event for step %zu\n", step), 1;
        if (step <= kTimedClicks) clicks.push_back(ms_since(start));
        if (std::find(std::begin(kMemoryReports), std::end(kMemoryReports), step) != std::end(kMemoryReports)) {
            std::printf("host resident memory after %3zu steps: %7.1f MiB\n", step,
                        static_cast<double>(resident_kib(host.pid())) / 1024.0);
        }
    }
    host.call("stop_recording");
    XCloseDisplay(display);
    report("click to stored step (event line)", clicks);

    const auto accessibility = std::make_shared<zv::platform::LinuxAccessibility>();
    std::vector<double> lookups;
    for (std::size_t i = 0; i < kTimedClicks; ++i) {
        const auto start = Clock::now();
        zv::capture::lookup_uia_element_with_timeout(accessibility, button.first, button.second, 300);
        lookups.push_back(ms_since(start));
    }
    report("accessibility lookup at the button alone", lookups);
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
