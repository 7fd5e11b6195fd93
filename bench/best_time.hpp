#pragma once
// Timing for the side-by-side benchmarks: the best mean time of one call of each side over several
// rounds, which keeps the figures steady on a machine shared with other work. Every side gets the
// same warm-up, and the rounds take turns between the sides (the first side rotating each round),
// so that none of them meets the allocator, the page cache or the CPU caches in a state the others
// did not: whichever runs first would otherwise pay for fresh memory mappings alone.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace zv::bench {

inline constexpr int kRounds = 15;
inline constexpr int kRunsPerRound = 10;

inline double round_ms(const std::function<void()>& run, int runs_per_round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs_per_round; ++i) run();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / runs_per_round;
}

// The best time of one call of each side, in the order given. Sides that take a large part of a
// second each may ask for fewer rounds and runs.
inline std::vector<double> best_ms_each(const std::vector<std::function<void()>>& sides, int rounds = kRounds,
                                        int runs_per_round = kRunsPerRound) {
    for (const auto& run : sides) round_ms(run, runs_per_round);  // the shared warm-up
    std::vector<double> best(sides.size(), 1e300);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const std::size_t i = (static_cast<std::size_t>(round) + k) % sides.size();
            best[i] = std::min(best[i], round_ms(sides[i], runs_per_round));
        }
    }
    return best;
}

}  // namespace zv::bench
