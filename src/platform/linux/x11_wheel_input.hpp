#pragma once
// Wheel notches sent to the X display through XTest: each notch down is a press and release of
// button 5, delivered like the user's own.

#include "platform/wheel_input.hpp"

namespace zv::platform {

class X11WheelInput final : public WheelInput {
public:
    void scroll_down(unsigned notches) override;
};

}  // namespace zv::platform
