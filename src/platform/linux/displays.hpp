#pragma once
// The monitors of the X display. This build does not enumerate them yet: it reports none, so every
// caller falls back to its single default display.

#include "platform/displays.hpp"

namespace zv::platform {

class LinuxDisplays final : public Displays {
public:
    std::vector<Monitor> monitors() const override;
};

}  // namespace zv::platform
