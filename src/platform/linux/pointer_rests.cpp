#include "platform/linux/pointer_rests.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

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
// Version 2.2 is asked for because from 2.1 on the server sends raw motion also while another
// client grabs the pointer, as an open popup menu does: under 2.0 a pointer moving within the menu
// would never be seen to rest.
bool watch_motion(Display* display) {
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 2;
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

// The wake pipe's write end is the owner's: closed when the owner goes, which stops the thread.
// The rest lives as long as the thread needs it.
struct PointerRests::Watch {
    std::function<bool(std::int32_t, std::int32_t)> rested;
    int wake_read = -1;
    std::mutex lock;
    int wake_write = -1;                  // under `lock`: `look_again` may come from any thread
    std::optional<Clock::time_point> due;  // under `lock`: when the look asked for is to be taken

    ~Watch() {
        if (wake_read >= 0) close(wake_read);
        if (wake_write >= 0) close(wake_write);
    }
};

PointerRests::PointerRests(std::function<bool(std::int32_t, std::int32_t)> rested) : watch_(std::make_shared<Watch>()) {
    watch_->rested = std::move(rested);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    watch_->wake_read = wake[0];
    watch_->wake_write = wake[1];
    try {
        std::thread([watch = watch_] { run(watch); }).detach();
    } catch (const std::system_error&) {
    }
}

PointerRests::~PointerRests() {
    const std::lock_guard guard(watch_->lock);
    if (watch_->wake_write >= 0) close(std::exchange(watch_->wake_write, -1));  // the thread sees the pipe end
}

void PointerRests::look_again(Clock::duration after) {
    const char byte = 1;
    const std::lock_guard guard(watch_->lock);
    const auto due = Clock::now() + after;
    watch_->due = watch_->due ? std::min(*watch_->due, due) : due;
    if (watch_->wake_write >= 0) static_cast<void>(write(watch_->wake_write, &byte, 1));
}

void PointerRests::run(const std::shared_ptr<Watch>& watch) {
    const int wake_fd = watch->wake_read;
    const X11Connection display = open_x11_connection();
    if (!display || !watch_motion(display.get())) return;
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
            const std::lock_guard guard(watch->lock);
            if (watch->due) {
                const auto asked = *std::exchange(watch->due, std::nullopt) - kRest;
                stirred = stirred ? std::min(*stirred, asked) : asked;
            }
        }
        while (XPending(display.get()) > 0) {
            XEvent event;
            XNextEvent(display.get(), &event);
            stirred = Clock::now();  // a motion, or a window that changed where the pointer may rest
        }
        if (stirred && Clock::now() >= *stirred + kRest) {
            stirred.reset();
            const auto at = pointer_of(display.get());
            if (at && !watch->rested(at->first, at->second)) stirred = Clock::now() + kRetry - kRest;
        }
    }
}

}  // namespace zv::platform
