#pragma once
// Benchmarks that click real programs run on a display and D-Bus session of their own: the program
// starts itself again under scripts/with-test-display, and does its work in that second start.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zv::bench {

// Runs `run` on the private display and returns what it returns.
inline int on_private_display(char** argv, int (*run)()) {
    constexpr const char* kOnDisplayVariable = "ZV_BENCH_ON_TEST_DISPLAY";
    if (std::getenv(kOnDisplayVariable) != nullptr) return run();
    setenv(kOnDisplayVariable, "1", 1);
    const std::string script = std::string(ZV_SOURCE_DIR) + "/scripts/with-test-display";
    execl(script.c_str(), script.c_str(), argv[0], static_cast<char*>(nullptr));
    std::perror(script.c_str());
    return 1;
}

}  // namespace zv::bench
