/*
 * Kills the process at a named place when built with ZV_CRASH_POINTS; otherwise the call does
 * nothing. The plan is read from the environment once, at the first call.
 */
#include "util/crash_point.hpp"

#ifdef ZV_CRASH_POINTS
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#endif

namespace zv::util {

#ifdef ZV_CRASH_POINTS

namespace {

struct CrashPlan {
    std::string place;
    unsigned long pass = 1;
};

std::optional<CrashPlan> read_plan() {
    const char* value = std::getenv("ZENTROVALE_CRASH_AT");
    if (value == nullptr || *value == '\0') return std::nullopt;
    const std::string_view text(value);
    CrashPlan plan{std::string(text), 1};
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        plan.place = std::string(text.substr(0, colon));
        // Without a readable number after the last colon, from_chars leaves the pass at 1.
        std::from_chars(text.data() + colon + 1, text.data() + text.size(), plan.pass);
    }
    return plan;
}

}  // namespace

void crash_point(std::string_view place) {
    static const std::optional<CrashPlan> plan = read_plan();
    static std::atomic<unsigned long> passes{0};
    // Only passes of the planned place are counted, atomically, so threads share one count.
    if (plan && plan->place == place && ++passes == plan->pass) ::kill(::getpid(), SIGKILL);
}

#else

void crash_point(std::string_view) {}

#endif

}  // namespace zv::util
