#include "platform/linux/pointer_rests.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <system_error>

#include "platform/linux/x11_connection.hpp"

namespace zv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the pointer stays still before it counts as resting: short, so that the reading it
// starts has most of a person's pause before a click.
constexpr auto kRest = std::chrono::milliseconds(30);
// How long after a look that failed the next one is taken.
constexpr auto kRetry = std::chrono::seconds(1);

// Asks the server for every pointer motion (raw, so that no window's event mask matters) and for
// changes among the root window's children. False where the server lacks the input extension.
bool watch(Display* display) {
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        return false;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    const Window root = DefaultRootWindow(display);
    XISelectEvents(display, root, &mask, 1);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    return true;
}

std::optional<std::pair<std::int32_t, std::int32_t>> pointer_of(Display* display) {
    Window root = 0, child = 0;
    int x = 0, y = 0, window_x = 0, window_y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &window_x, &window_y, &mask)) {
        return std::nullopt;
    }
    return std::pair(x, y);
}

}  // namespace

PointerRests::PointerRests(std::function<bool(std::int32_t, std::int32_t)> rested) : rested_(std::move(rested)) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    try {
        thread_ = std::thread([this, fd = wake_[0]] { run(fd); });
    } catch (const std::system_error&) {
    }
}

PointerRests::~PointerRests() {
    if (wake_[1] >= 0) close(wake_[1]);  // the thread sees the pipe end and stops
    if (thread_.joinable()) thread_.join();
    if (wake_[0] >= 0) close(wake_[0]);
}

void PointerRests::look_again() {
    const char byte = 1;
    if (wake_[1] >= 0) static_cast<void>(write(wake_[1], &byte, 1));
}

void PointerRests::run(int wake_fd) {
    const X11Connection display = open_x11_connection();
    if (!display || !watch(display.get())) return;
    // When the pointer last moved or something asked for a new look; none once that look was taken.
    std::optional<Clock::time_point> stirred = Clock::now();
    while (true) {
        int wait_ms = -1;
        if (stirred) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*stirred + kRest - Clock::now());
            wait_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        std::array<pollfd, 2> ready{{{ConnectionNumber(display.get()), POLLIN, 0}, {wake_fd, POLLIN, 0}}};
        if (XPending(display.get()) == 0 && poll(ready.data(), ready.size(), wait_ms) < 0) continue;
        if (ready[1].revents != 0) {
            char bytes[64];
            if (read(wake_fd, bytes, sizeof bytes) == 0) return;  // the owner is gone
            stirred = Clock::now();
        }
        while (XPending(display.get()) > 0) {
            XEvent event;
            XNextEvent(display.get(), &event);
            stirred = Clock::now();  // a motion, or a window that changed where the pointer may rest
        }
        if (stirred && Clock::now() >= *stirred + kRest) {
            stirred.reset();
            const auto at = pointer_of(display.get());
            if (at && !rested_(at->first, at->second)) stirred = Clock::now() + kRetry - kRest;
        }
    }
}

}  // namespace zv::platform
