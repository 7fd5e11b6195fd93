#pragma once
// Timing for the side-by-side benchmarks. Every side gets the same warm-up, then at least five
// rounds that take turns between the sides (the first side rotating each round), so that none of
// them meets the allocator, the page cache or the CPU caches in a state the others did not. Each
// figure is the median of its rounds with the fastest and the slowest round as its spread, the
// cores the side kept busy (its CPU time over its wall time) and the machine's load while it ran.
//
// A side is timed as the user meets it: a program the user starts is timed as a whole process, its
// start included, and its CPU time is its own and its children's; work a program does inside a
// running process is timed there, with that process's CPU time.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.hpp"

namespace zv::bench {

inline constexpr int kMinRounds = 5;

// One run of one side.
struct Run {
    double wall_ms = 0;
    double cpu_ms = 0;  // of the process (or processes) that did the work
};

struct Figure {
    double median_ms = 0;
    double fastest_ms = 0;
    double slowest_ms = 0;
    double cores_busy = 0;  // median of CPU time over wall time
    double load = 0;        // median of the one-minute load average after each round
    int rounds = 0;
};

inline double ms_between(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// CPU time this process has used so far, all its threads.
inline double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpu_ms_of(usage);
}

// `work` run `repeats` times in this process; the run is the mean of one call.
inline Run run_here(const std::function<void()>& work, int repeats = 1) {
    const double cpu_before = process_cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    const double wall = ms_between(start, std::chrono::steady_clock::now());
    return {wall / repeats, (process_cpu_ms() - cpu_before) / repeats};
}

// A program run to its end as a whole process; a failed run ends the benchmark.
inline Run run_whole(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_program(args, environment, Output::Hidden);
    const double wall = ms_between(start, std::chrono::steady_clock::now());
    if (!run.ok) {
        std::fprintf(stderr, "benchmark peer failed: %s\n", args.front().c_str());
        std::exit(1);
    }
    return {wall, run.cpu_ms};
}

inline double one_minute_load() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

inline double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each side after the shared warm-up, over `rounds` alternating rounds, in the order given.
inline std::vector<Figure> measure_sides(const std::vector<std::function<Run()>>& sides, int rounds = kMinRounds) {
    rounds = std::max(rounds, kMinRounds);
    for (const auto& side : sides) side();
    std::vector<std::vector<Run>> runs(sides.size());
    std::vector<std::vector<double>> loads(sides.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const std::size_t i = (static_cast<std::size_t>(round) + k) % sides.size();
            runs[i].push_back(sides[i]());
            loads[i].push_back(one_minute_load());
        }
    }
    std::vector<Figure> figures;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        std::vector<double> wall;
        std::vector<double> busy;
        for (const Run& run : runs[i]) {
            wall.push_back(run.wall_ms);
            busy.push_back(run.wall_ms > 0 ? run.cpu_ms / run.wall_ms : 0);
        }
        figures.push_back({median_of(wall), *std::min_element(wall.begin(), wall.end()),
                           *std::max_element(wall.begin(), wall.end()), median_of(busy), median_of(loads[i]), rounds});
    }
    return figures;
}

// "1234.5 ms (1200.1 to 1301.0 in 5 rounds), 3.10 cores busy, load 2.3"
inline std::string describe(const Figure& figure) {
    char text[160];
    std::snprintf(text, sizeof text, "%9.1f ms (%.1f to %.1f in %d rounds), %4.2f cores busy, load %.1f",
                  figure.median_ms, figure.fastest_ms, figure.slowest_ms, figure.rounds, figure.cores_busy,
                  figure.load);
    return text;
}

inline void print_figure(std::string_view label, const Figure& figure) {
    std::printf("  %-46.*s %s\n", static_cast<int>(label.size()), label.data(), describe(figure).c_str());
    std::fflush(stdout);
}

// "  ours/peer 0.85 (goal: under 1.50, met)"; a goal of 0 prints the ratio alone.
inline void print_ratio(std::string_view label, const Figure& ours, const Figure& peer, double goal = 0) {
    const double ratio = ours.median_ms / peer.median_ms;
    std::printf("  %-46.*s %.2f", static_cast<int>(label.size()), label.data(), ratio);
    if (goal > 0) std::printf(" (goal: under %.2f, %s)", goal, ratio < goal ? "met" : "not met");
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace zv::bench
