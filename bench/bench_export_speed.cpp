// Exports of a recorded 100-step guide (a different 1920 × 1080 screenshot-like picture for each
// step, with its annotations) as the user meets them: the export command of the application's
// headless host, which loads the guide and its pictures from its vault and writes the file, timed
// from the command to its answer, with the CPU time the host used during it. A fresh host serves
// each round. Set against the tools a user would run on the same screenshots saved as PNG files,
// each timed as a whole process with its start and its CPU time:
// - img2pdf (Debian's img2pdf), which puts the PNG files into a PDF;
// - ImageMagick's convert, which decodes them and writes them into a PDF;
// - with ZV_BENCH_BEFORE naming an earlier build's bin folder, that build's host on the same vault
//   (PDF, HTML and DOCX), for the speed-up.
// Each figure is the median of alternating rounds after a shared warm-up.
//
// Debian's ImageMagick policy refuses its "PDF" coder; convert writes through the "PDFA" coder
// instead (the same writer with PDF/A metadata), under a policy of its own that keeps its pixel
// cache in memory, as ImageMagick does without a policy.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

constexpr std::uint32_t kSteps = 100;
constexpr double kGoalPdfOverImg2pdf = 1.5;
constexpr double kGoalOverBefore = 0.25;  // at least four times as fast as the earlier build
constexpr const char* kConvertPolicy =
    "<policymap>\n"
    "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"disk\" value=\"8GiB\"/>\n"
    "</policymap>\n";

struct Side {
    std::string label;
    std::function<bench::TimedExport()> run;  // its time and the size of what it wrote
};

// A program run as a whole process that writes `file`.
std::function<bench::TimedExport()> whole_program(std::vector<std::string> args, std::vector<std::string> environment,
                                                  fs::path file) {
    return [args, environment, file] {
        const bench::Run run = bench::run_whole(args, environment);
        return bench::TimedExport{run.wall_ms, run.cpu_ms, fs::file_size(file)};
    };
}

double mean_mb(const std::vector<fs::path>& files) {
    double bytes = 0;
    for (const auto& file : files) bytes += static_cast<double>(fs::file_size(file));
    return bytes / static_cast<double>(files.size()) / 1e6;
}

}  // namespace

int main() {
    bench::BenchHome home("export-speed");
    const auto guide = bench::recorded_guide(kSteps);
    home.store_guide(guide, bench::realistic_screenshot_pngs(kSteps));
    const auto screens = bench::realistic_screenshot_files(home.path() / "screens", kSteps);
    const fs::path out = home.path() / "out";
    fs::create_directories(out);
    std::ofstream(home.path() / "policy.xml") << kConvertPolicy;

    std::vector<std::string> img2pdf = {"img2pdf", "-o", (out / "img2pdf.pdf").string()};
    std::vector<std::string> convert = {"/usr/bin/convert"};
    for (const auto& screen : screens) {
        img2pdf.push_back(screen.string());
        convert.push_back(screen.string());
    }
    convert.push_back("PDFA:" + (out / "convert.pdf").string());
    const auto host_export = [&](fs::path bin, std::string format) {
        return [&home, &guide, &out, bin, format] {
            bench::HostSession host(bin, home.environment());
            return bench::export_through_host(host, guide.guide_id, format, out / ("guide." + format));
        };
    };
    std::vector<Side> sides = {
        {"PDF, ours", host_export(bench::this_build(), "pdf")},
        {"img2pdf on the PNG files", whole_program(img2pdf, {}, out / "img2pdf.pdf")},
        {"ImageMagick convert on the PNG files",
         whole_program(convert, {"MAGICK_CONFIGURE_PATH=" + home.path().string()}, out / "convert.pdf")},
        {"HTML, ours", host_export(bench::this_build(), "html")},
        {"DOCX, ours", host_export(bench::this_build(), "docx")},
    };
    const auto before = bench::before_build();
    if (before) {
        for (const char* format : {"pdf", "html", "docx"}) {
            sides.push_back({std::string(format) + ", before", host_export(*before, format)});
        }
    }

    std::vector<std::uint64_t> bytes(sides.size());
    std::vector<std::function<bench::Run()>> runs;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        runs.push_back([&sides, &bytes, i] {
            const auto timed = sides[i].run();
            bytes[i] = timed.bytes;
            return bench::Run{timed.wall_ms, timed.cpu_ms};
        });
    }
    const auto figures = bench::measure_sides(runs);

    std::printf(
        "Exports of a recorded %u-step guide, %u different 1920x1080 screenshots (PNG files of %.2f MB on "
        "average), %ld cores\n",
        kSteps, kSteps, mean_mb(screens), ::sysconf(_SC_NPROCESSORS_ONLN));
    for (std::size_t i = 0; i < sides.size(); ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "%s, %.1f MB", sides[i].label.c_str(), static_cast<double>(bytes[i]) / 1e6);
        bench::print_figure(label, figures[i]);
    }
    bench::print_ratio("PDF ours/img2pdf", figures[0], figures[1], kGoalPdfOverImg2pdf);
    bench::print_ratio("PDF ours/convert", figures[0], figures[2]);
    if (before) {
        bench::print_ratio("PDF ours/before", figures[0], figures[5]);
        bench::print_ratio("HTML ours/before", figures[3], figures[6], kGoalOverBefore);
        bench::print_ratio("DOCX ours/before", figures[4], figures[7], kGoalOverBefore);
    } else {
        std::printf("  (set ZV_BENCH_BEFORE to an earlier build's bin folder for the speed-up over it)\n");
    }
    return 0;
}
