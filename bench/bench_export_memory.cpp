// Peak memory of exports of a recorded 500-step guide (one 1920 × 1080 screenshot-like picture per
// step): PDF, DOCX, the shared package (unencrypted), the click-through demo page and its SCORM
// package, XLSX and the GIF animation, each run by a fresh headless host that loads the guide and
// its pictures from its vault and exports it once. The figure is the host process's peak resident
// memory over its whole run; the export's time is shown beside it. With ZV_BENCH_BEFORE naming an
// earlier build's bin folder, that build's host exports the same guide from the same vault.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "realistic_screenshot.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::size_t kSteps = 500;
constexpr std::uint32_t kPictureVariants = 10;
constexpr long kGoalMb = 300;

struct Format {
    const char* name;
    const char* id;
    nlohmann::json options;
};

}  // namespace

int main() {
    bench::BenchHome home("export-memory");
    auto guide = fixtures::make_large_guide(kSteps);
    for (auto& item : guide.items) std::get<model::StepItem>(item.value).captures.resize(1);  // as recorded
    std::vector<std::vector<std::uint8_t>> pictures;
    for (std::uint32_t v = 0; v < kPictureVariants; ++v) pictures.push_back(bench::realistic_screenshot_png(v));
    home.store_guide(guide, pictures);
    const fs::path out = home.path() / "out";
    fs::create_directories(out);

    const Format formats[] = {
        {"PDF", "pdf", nlohmann::json::object()},          {"DOCX", "docx", nlohmann::json::object()},
        {"package", "zvale", {{"encryptZvale", false}}},   {"demo", "html_demo", nlohmann::json::object()},
        {"SCORM", "scorm_2004", nlohmann::json::object()}, {"XLSX", "xlsx", nlohmann::json::object()},
        {"GIF", "gif", nlohmann::json::object()},
    };
    std::vector<std::pair<std::string, fs::path>> builds = {{"ours", bench::this_build()}};
    if (const auto before = bench::before_build()) builds.emplace_back("before", *before);

    std::printf("Peak memory of exports of a recorded %zu-step guide, 1920x1080 screenshot-like pictures (%s)\n",
                kSteps, bench::load_average().c_str());
    for (const auto& format : formats) {
        for (const auto& [build, bin] : builds) {
            bench::HostSession host(bin, home.environment());
            const fs::path file = out / (std::string("guide.") + format.id);
            const auto timed = bench::export_through_host(host, guide.guide_id, format.id, file, format.options);
            const long peak_mb = host.finish() / 1024;
            fs::remove(file);
            std::printf("  %-8s %-7s peak %5ld MB (goal: under %ld)   %7.0f ms, file %6.1f MB\n", format.name,
                        build.c_str(), peak_mb, kGoalMb, timed.wall_ms, static_cast<double>(timed.bytes) / 1e6);
            std::fflush(stdout);
        }
    }
    return 0;
}
