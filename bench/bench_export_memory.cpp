// Peak memory of exports of a recorded 500-step guide (a different 1920 × 1080 screenshot-like
// picture for each step): PDF, DOCX and the shared package (unencrypted), each run by a fresh
// headless host that loads the guide and its pictures from its vault and exports it once. The
// figure is the host process's peak resident memory over its whole run, the median of alternating
// rounds with the lowest and highest; the export command's time is shown beside it. With
// ZV_BENCH_BEFORE naming an earlier build's bin folder, that build's host exports the same guide
// from the same vault.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "realistic_screenshot.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::uint32_t kSteps = 500;
constexpr double kGoalMib = 300;

struct Format {
    const char* name;
    const char* id;
    nlohmann::json options;
};

struct Side {
    std::string label;
    fs::path bin;
    const Format* format;
    std::vector<double> peaks_mib;
};

}  // namespace

int main() {
    bench::BenchHome home("export-memory");
    const auto guide = bench::recorded_guide(kSteps);
    home.store_guide(guide, bench::realistic_screenshot_pngs(kSteps));
    const fs::path out = home.path() / "out";
    fs::create_directories(out);

    const Format formats[] = {
        {"PDF", "pdf", nlohmann::json::object()},
        {"DOCX", "docx", nlohmann::json::object()},
        {"package", "zvale", {{"encryptZvale", false}}},
    };
    std::vector<std::pair<std::string, fs::path>> builds = {{"ours", bench::this_build()}};
    if (const auto before = bench::before_build()) builds.emplace_back("before", *before);
    std::vector<Side> sides;
    for (const auto& format : formats) {
        for (const auto& [build, bin] : builds)
            sides.push_back({std::string(format.name) + ", " + build, bin, &format, {}});
    }
    std::vector<std::function<bench::Run()>> runs;
    for (auto& side : sides) {
        runs.push_back([&home, &guide, &out, &side] {
            bench::HostSession host(side.bin, home.environment());
            const fs::path file = out / (std::string("guide.") + side.format->id);
            const auto timed =
                bench::export_through_host(host, guide.guide_id, side.format->id, file, side.format->options);
            side.peaks_mib.push_back(static_cast<double>(host.finish()) / 1024.0);
            fs::remove(file);
            return bench::Run{timed.wall_ms, timed.cpu_ms};
        });
    }
    const auto figures = bench::measure_sides(runs);

    std::printf("Peak memory of exports of a recorded %u-step guide, %u different 1920x1080 screenshots\n", kSteps,
                kSteps);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        auto& peaks = sides[i].peaks_mib;
        peaks.erase(peaks.begin());  // the warm-up's
        const double peak = bench::median_of(peaks);
        std::printf("  %-16s peak %5.0f MiB (%.0f to %.0f; goal: under %.0f, %s)\n", sides[i].label.c_str(), peak,
                    *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end()),
                    kGoalMib, peak < kGoalMib ? "met" : "not met");
        bench::print_figure("    its export command", figures[i]);
    }
    return 0;
}
