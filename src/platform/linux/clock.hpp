#pragma once
// The system's real-time clock.

#include "platform/clock.hpp"

namespace zv::platform {

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
};

}  // namespace zv::platform
