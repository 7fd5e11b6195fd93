// Start-up of the application window against a minimal WebKitGTK 4.1 window showing a static page
// (zv_minimal_webkit_window): from the moment each program is started to the paint of its first
// complete screen. For the application that is its first contentful paint with an empty library,
// and the first frame showing the guide cards with 50 guides in the library. Every start is a
// fresh process on a private display (scripts/with-test-display), measured from the inside by the
// same probe (zv_first_paint_probe, preloaded), so that every side is measured alike; each side has
// a home of its own, prepared before the rounds. The rounds take turns between the sides after one
// warm-up start each; the figures are medians, and a side's cores busy is the CPU time its program
// and web processes used until that paint over the time to it. With ZV_BENCH_BEFORE naming an
// earlier build's bin folder, that build's application starts beside this one's.
//
// usage: zv_bench_window_start                     runs the rounds
//        zv_bench_window_start --launch PROGRAM    (on the display) starts PROGRAM with the probe

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "run_program.hpp"
#include "side_by_side.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr int kRounds = 9;
constexpr std::size_t kLibraryGuides = 50;
constexpr std::size_t kStepsPerGuide = 10;
constexpr double kEmptyGoal = 1.15;
constexpr double kLibraryGoal = 1.3;

// Records the start time and becomes PROGRAM, with the probe loaded into it.
int launch(char* program) {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    ::setenv("ZV_PROBE_T0_NS", std::to_string(ns).c_str(), 1);
    ::setenv("LD_PRELOAD", (bench::this_build() / "libzv_first_paint_probe.so").c_str(), 1);
    char* argv[] = {program, nullptr};
    ::execv(program, argv);
    std::perror("launch");
    return 127;
}

// The title of the guide whose card shows that the library is complete on screen.
std::string guide_title(std::size_t n) { return "ベンチマーク手順書 " + std::to_string(n + 1); }

void fill_library(bench::BenchHome& home) {
    for (std::size_t n = 0; n < kLibraryGuides; ++n) {
        auto guide = fixtures::make_large_guide(kStepsPerGuide);
        guide.guide_id = "guide-" + std::to_string(10000 + n) + "-7425-40de-944b-e07fc1f90ae7";
        guide.metadata.title = {{"ja-JP", guide_title(n)}};
        for (auto& item : guide.items) std::get<model::StepItem>(item.value).captures.clear();
        home.store_guide(guide, {});
    }
}

struct Side {
    fs::path program;
    std::unique_ptr<bench::BenchHome> home;
    std::string ready;  // the probe's condition; empty: the first contentful paint
};

// One fresh start of the side's program on a display of its own: the time to its first complete
// screen and the CPU time it and its web processes had used by then, as the probe saw them.
bench::Run start_once(const Side& side) {
    const fs::path result = side.home->path() / "probe.txt";
    fs::remove(result);
    auto environment = side.home->environment();
    environment.push_back("ZV_PROBE_OUT=" + result.string());
    if (!side.ready.empty()) environment.push_back("ZV_PROBE_READY=" + side.ready);
    const fs::path display = fs::path(ZV_SOURCE_DIR) / "scripts/with-test-display";
    const fs::path self = bench::this_build() / "zv_bench_window_start";
    bench::run_program({display.string(), self.string(), "--launch", side.program.string()}, environment,
                       bench::Output::Hidden);
    bench::Run run{-1, 0};
    std::ifstream(result) >> run.wall_ms >> run.cpu_ms;
    if (run.wall_ms < 0) {
        std::fprintf(stderr, "%s did not paint\n", side.program.c_str());
        std::exit(1);
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--launch") return launch(argv[2]);

    const std::string library_shown = "document.body.textContent.includes('" + guide_title(kLibraryGuides - 1) + "')";
    std::vector<Side> sides;
    std::vector<std::string> labels;
    const auto add = [&](std::string label, fs::path program, bool with_library) {
        auto home = std::make_unique<bench::BenchHome>("window-" + std::to_string(sides.size()));
        if (with_library) fill_library(*home);
        else if (program.filename() == "zentrovale") home->vault();  // set up, as after the first start
        sides.push_back({std::move(program), std::move(home), with_library ? library_shown : ""});
        labels.push_back(std::move(label));
    };
    add("minimal WebKitGTK window", bench::this_build() / "zv_minimal_webkit_window", false);
    add("ours, empty library", bench::this_build() / "zentrovale", false);
    add("ours, 50 guides", bench::this_build() / "zentrovale", true);
    const auto before = bench::before_build();
    if (before) {
        add("before, empty library", *before / "zentrovale", false);
        add("before, 50 guides", *before / "zentrovale", true);
    }

    // The shared warm-up leaves the web view's caches in place for every side.
    std::vector<std::function<bench::Run()>> starts;
    for (const Side& side : sides) starts.push_back([&side] { return start_once(side); });
    const auto figures = bench::measure_sides(starts, kRounds);

    std::printf("Window start-up to the first complete screen, fresh processes on a private display\n");
    for (std::size_t i = 0; i < figures.size(); ++i) bench::print_figure(labels[i], figures[i]);
    bench::print_ratio("ours/minimal window, empty library", figures[1], figures[0], kEmptyGoal);
    bench::print_ratio("ours/minimal window, 50 guides", figures[2], figures[0], kLibraryGoal);
    if (before) {
        bench::print_ratio("before/minimal window, empty library", figures[3], figures[0]);
        bench::print_ratio("before/minimal window, 50 guides", figures[4], figures[0]);
    }
    return 0;
}
