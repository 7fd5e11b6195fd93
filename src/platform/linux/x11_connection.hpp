#pragma once
// An owned connection to the X display, closed when it goes out of scope.

#include <X11/Xlib.h>

#include <memory>

namespace zv::platform {

struct X11DisplayCloser {
    void operator()(Display* display) const;
};
using X11Connection = std::unique_ptr<Display, X11DisplayCloser>;

// A new connection to $DISPLAY; null when there is none. A request on it that fails (a window that
// has just gone away, a missing property) is reported by its call's status instead of ending the
// process, as Xlib's default error handler would.
X11Connection open_x11_connection();

}  // namespace zv::platform
