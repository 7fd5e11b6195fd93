// Start-up of the application window against a minimal WebKitGTK 4.1 window showing a static page
// (zv_minimal_webkit_window): from the moment each program is started to the paint of its first
// complete screen. For the application that is its first contentful paint with an empty library,
// and the first frame showing the guide cards with 50 guides in the library. Every start is a
// fresh process on a private display (scripts/with-test-display), measured from the inside by the
// same probe (zv_first_paint_probe, preloaded), so that every side is measured alike; each side has
// a home of its own, prepared before the rounds. The rounds take turns between the sides after one
// warm-up start each; the figures are medians. With ZV_BENCH_BEFORE naming an earlier build's bin
// folder, that build's application starts beside this one's.
//
// usage: zv_bench_window_start                     runs the rounds
//        zv_bench_window_start --launch PROGRAM    (on the display) starts PROGRAM with the probe

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "run_program.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr int kRounds = 9;
constexpr std::size_t kLibraryGuides = 50;
constexpr std::size_t kStepsPerGuide = 10;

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
    std::string name;
    fs::path program;
    std::unique_ptr<bench::BenchHome> home;
    std::string ready;  // the probe's condition; empty: the first contentful paint
    std::vector<double> ms;
};

double start_once(Side& side) {
    const fs::path result = side.home->path() / "probe.txt";
    fs::remove(result);
    auto environment = side.home->environment();
    environment.push_back("ZV_PROBE_OUT=" + result.string());
    if (!side.ready.empty()) environment.push_back("ZV_PROBE_READY=" + side.ready);
    const fs::path display = fs::path(ZV_SOURCE_DIR) / "scripts/with-test-display";
    const fs::path self = bench::this_build() / "zv_bench_window_start";
    bench::run_program({display.string(), self.string(), "--launch", side.program.string()}, environment,
                       bench::Output::Hidden);
    double ms = -1;
    std::ifstream(result) >> ms;
    if (ms < 0) {
        std::fprintf(stderr, "%s did not paint\n", side.name.c_str());
        std::exit(1);
    }
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--launch") return launch(argv[2]);

    const std::string library_shown = "document.body.textContent.includes('" + guide_title(kLibraryGuides - 1) + "')";
    std::vector<Side> sides;
    const auto add = [&](std::string name, fs::path program, bool with_library) {
        auto home = std::make_unique<bench::BenchHome>("window-" + std::to_string(sides.size()));
        if (with_library) fill_library(*home);
        else if (program.filename() == "zentrovale") home->vault();  // set up, as after the first start
        sides.push_back({std::move(name), std::move(program), std::move(home), with_library ? library_shown : "", {}});
    };
    add("minimal WebKitGTK window", bench::this_build() / "zv_minimal_webkit_window", false);
    add("ours, empty library", bench::this_build() / "zentrovale", false);
    add("ours, 50 guides", bench::this_build() / "zentrovale", true);
    const auto before = bench::before_build();
    if (before) {
        add("before, empty library", *before / "zentrovale", false);
        add("before, 50 guides", *before / "zentrovale", true);
    }

    for (auto& side : sides) start_once(side);  // the shared warm-up: the web view's caches exist after it
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            auto& side = sides[(static_cast<std::size_t>(round) + k) % sides.size()];
            side.ms.push_back(start_once(side));
        }
    }

    std::printf("Window start-up to the first complete screen, median of %d fresh starts (%s)\n", kRounds,
                bench::load_average().c_str());
    for (const auto& side : sides) {
        std::printf("  %-28s %6.0f ms (best %.0f)\n", side.name.c_str(), median(side.ms),
                    *std::min_element(side.ms.begin(), side.ms.end()));
    }
    const double peer = median(sides[0].ms);
    std::printf("  ours/minimal window: empty library %.2f (goal: under 1.15), 50 guides %.2f (goal: under 1.3)\n",
                median(sides[1].ms) / peer, median(sides[2].ms) / peer);
    if (before) {
        std::printf("  before/minimal window: empty library %.2f, 50 guides %.2f\n", median(sides[3].ms) / peer,
                    median(sides[4].ms) / peer);
    }
    return 0;
}
