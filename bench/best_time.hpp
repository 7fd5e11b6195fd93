#pragma once
// Timing for the side-by-side benchmarks: the best mean time of one call over several rounds,
// which keeps the figures steady on a machine shared with other work.

#include <algorithm>
#include <chrono>

namespace zv::bench {

inline constexpr int kRounds = 15;
inline constexpr int kRunsPerRound = 10;

template <typename F>
double best_ms(F&& run) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRunsPerRound; ++i) run();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / kRunsPerRound);
    }
    return best;
}

}  // namespace zv::bench
