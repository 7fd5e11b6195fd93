#pragma once
// Synthetic mouse-wheel input, as if the user turned the wheel.

namespace zv::platform {

class WheelInput {
public:
    virtual ~WheelInput() = default;
    // Turns the wheel `notches` notches towards the user (content scrolls down). The input goes
    // wherever wheel input goes at this moment, normally the window under the pointer; the pointer
    // is not moved and the outcome is not reported.
    virtual void scroll_down(unsigned notches) = 0;
};

}  // namespace zv::platform
