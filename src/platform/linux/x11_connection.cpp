#include "platform/linux/x11_connection.hpp"

#include <mutex>

namespace zv::platform {

namespace {

int ignore_x11_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

X11Connection open_x11_connection() {
    static std::once_flag handler_set;
    std::call_once(handler_set, [] { XSetErrorHandler(ignore_x11_error); });
    return X11Connection(XOpenDisplay(nullptr));
}

}  // namespace zv::platform
