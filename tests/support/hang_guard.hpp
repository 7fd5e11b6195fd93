#pragma once
// How long a test waits for one sign of progress (an answer, a host line, a window) before it calls
// the run hung. Every wait ends as soon as its sign comes, so a slow or loaded machine only waits
// longer; the bound ends only a run that would never pass. CMake reads the value from
// tests/hang_guard.json, which the front-end tests read too.

#include <chrono>

namespace zv::test {

inline constexpr std::chrono::minutes kHangGuard{ZV_HANG_GUARD_MINUTES};

}  // namespace zv::test
