#pragma once
// Monitors set by the test; none by default, like a desktop without a display.

#include <vector>

#include "platform/displays.hpp"

namespace zv::test {

class FakeDisplays final : public platform::Displays {
public:
    std::vector<platform::Monitor> list;

    std::vector<platform::Monitor> monitors() const override { return list; }
};

}  // namespace zv::test
