#pragma once
// Whether some other client of the X display holds the pointer and the keyboard grabbed, as the
// region selector's overlay does while it is open. Header-only: its users link Xlib.

#include <X11/Xlib.h>

namespace zv::test {

inline bool input_is_grabbed(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int pointer = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return pointer == AlreadyGrabbed && keyboard == AlreadyGrabbed;
}

}  // namespace zv::test
