#include "platform/linux/x11_connection.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zv::platform {

namespace {

// Xlib has one error handler for the whole process. Errors on these connections are reported by
// the status of the call that failed; errors on anybody else's go to the handler that was there.
std::mutex connections_mutex;
// Xlib is used without its thread support, which must be switched on before GTK's first call and
// would stall the input recording's blocking connection: requests on separate connections are
// independent, but opening and closing one touch the library's shared state, so that happens one
// connection at a time (the recorder's threads open connections at once). Not the list's lock:
// closing runs the error handler, which takes that one.
std::mutex opening_mutex;
XErrorHandler previous_handler = nullptr;

// Never destroyed: a thread left to end on its own (a lookup that came too late, a reading ahead
// that waits for a hung application) may close its connection after the process began to exit.
std::vector<Display*>& connections() {
    static auto* open = new std::vector<Display*>;
    return *open;
}

bool is_ours(Display* display) {
    std::lock_guard lock(connections_mutex);
    return std::ranges::find(connections(), display) != connections().end();
}

int on_x11_error(Display* display, XErrorEvent* error) {
    if (is_ours(display) || previous_handler == nullptr) return 0;
    return previous_handler(display, error);
}

}  // namespace

void X11DisplayCloser::operator()(Display* display) const {
    {
        std::lock_guard lock(connections_mutex);
        std::erase(connections(), display);
    }
    std::lock_guard opening(opening_mutex);
    XCloseDisplay(display);
}

X11Connection open_x11_connection() {
    static std::once_flag handler_set;
    std::call_once(handler_set, [] { previous_handler = XSetErrorHandler(on_x11_error); });
    Display* display = nullptr;
    {
        std::lock_guard opening(opening_mutex);
        display = XOpenDisplay(nullptr);
    }
    X11Connection connection(display);
    if (connection) {
        std::lock_guard lock(connections_mutex);
        connections().push_back(connection.get());
    }
    return connection;
}

}  // namespace zv::platform
