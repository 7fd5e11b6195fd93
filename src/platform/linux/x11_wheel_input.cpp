/*
 * Scrolls by faking button clicks on a connection opened for each call. Without a display or the
 * XTest extension it returns silently and nothing scrolls.
 */
#include "platform/linux/x11_wheel_input.hpp"

#include <X11/extensions/XTest.h>

#include "platform/linux/x11_connection.hpp"

namespace zv::platform {
namespace {

constexpr unsigned kWheelDownButton = 5;

}  // namespace

void X11WheelInput::scroll_down(unsigned notches) {
    X11Connection display = open_x11_connection();
    if (!display) return;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) return;
    for (unsigned i = 0; i < notches; ++i) {
        XTestFakeButtonEvent(display.get(), kWheelDownButton, True, CurrentTime);
        XTestFakeButtonEvent(display.get(), kWheelDownButton, False, CurrentTime);
    }
    // The fake events may still wait in Xlib's buffer; XSync sends them and waits until the server
    // has processed them.
    XSync(display.get(), False);  // delivered before the caller looks at the screen again
}

}  // namespace zv::platform
