// Text recognition as the user meets it, against the tesseract program on the same picture.
//
// The full screen: a 1920 × 1080 screenshot-like picture (spreadsheet, browser, task bar) read
//   - in process with the engine the application keeps loaded, as a recording or the privacy check
//     calls it;
//   - through the running headless host's command, which also loads the picture from the vault;
//   - by a freshly started host: its start, the language data's load and the command;
//   - by the tesseract program on the screenshot's PNG file, a whole process at one thread and at
//     its default, in the same languages. The program pays its start and the load of its language
//     data on every run; only the fresh host does too on our side. At its default the program
//     reads with a team of OpenMP threads, which wait for each other when other work holds every
//     core, so that its figure depends on the machine's load far more than the others do.
// The privacy scan of a guide of kScanPictures such screenshots (a spreadsheet, a browser, a word
//   processor) by a freshly started host of this build and of an earlier one (ZV_BENCH_BEFORE),
//   start and loads included, against the tesseract program at one thread run on each picture's
//   file in turn; and, in process with the engine kept loaded, the scan against the recognition of
//   the same pictures, which tells what the scan's further readings cost per screen.
// The click label: a 200 × 60 button picture with the engine kept in the pool against a new engine
// per call.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "platform/linux/environment.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "privacy/target_label.hpp"
#include "privacy/text_recognition.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"
#include "support/drawn_text.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr int kLabelRunsPerRound = 4;
constexpr std::uint32_t kScanPictures = 3;
const std::string kImageFile = "images/cap-screen.png";
const std::string kScanGuide = "guide-privacy-scan";

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A guide of one step whose capture is the screenshot.
void store_screen(bench::BenchHome& home, const std::vector<std::uint8_t>& png) {
    model::GuideDocument guide;
    guide.guide_id = "guide-recognition";
    model::StepItem step;
    step.id = "step-1";
    model::CaptureItem capture;
    capture.id = "cap-screen";
    capture.image_file = kImageFile;
    step.captures.push_back(std::move(capture));
    guide.items.push_back(model::GuideItem{std::move(step)});
    home.store_guide(guide, {png});
}

// One recognition command, with the host's CPU time during it.
bench::Run recognize_through(bench::HostSession& host) {
    const double cpu_before = host.cpu_ms();
    const bench::Run run = bench::run_here([&] {
        host.call("extract_text_from_capture", {{"imageFile", kImageFile}});
    });
    return {run.wall_ms, host.cpu_ms() - cpu_before};
}

// A host started for the one command: from its start to the answer, with all its CPU time.
bench::Run recognize_in_fresh_host(const bench::BenchHome& home) {
    const auto start = std::chrono::steady_clock::now();
    bench::HostSession host(bench::this_build(), home.environment());
    host.call("extract_text_from_capture", {{"imageFile", kImageFile}});
    return {bench::ms_between(start, std::chrono::steady_clock::now()), host.cpu_ms()};
}

int time_full_screen(platform::TesseractOcr& ocr) {
    bench::BenchHome home("text-recognition");
    const fs::path screen = bench::realistic_screenshot_files(home.path(), 1).front();
    const std::vector<std::uint8_t> png = read_bytes(screen);
    store_screen(home, png);
    const std::size_t lines = privacy::recognize_capture_text(ocr, png).lines.size();
    if (lines == 0) {
        std::printf("no text was recognised on the screenshot\n");
        return 1;
    }
    bench::HostSession running(bench::this_build(), home.environment());
    const std::vector<std::string> tesseract = {"tesseract", screen.string(), "stdout", "-l", ocr.languages()};
    const auto figures = bench::measure_sides({
        [&] { return bench::run_here([&] { privacy::recognize_capture_text(ocr, png); }); },
        [&] { return recognize_through(running); },
        [&] { return recognize_in_fresh_host(home); },
        [&] { return bench::run_whole(tesseract, {"OMP_THREAD_LIMIT=1"}); },
        [&] { return bench::run_whole(tesseract); },
    });

    std::printf("Text recognition of a 1920x1080 screenshot (%zu lines, languages %s)\n", lines,
                ocr.languages().c_str());
    bench::print_figure("ours, in process, engine kept loaded", figures[0]);
    bench::print_figure("ours, running host's command", figures[1]);
    bench::print_figure("ours, host started + loads + command", figures[2]);
    bench::print_figure("tesseract 1 thread (start + load + read)", figures[3]);
    bench::print_figure("tesseract default (start + load + read)", figures[4]);
    bench::print_ratio("running host / tesseract 1 thread", figures[1], figures[3]);
    bench::print_ratio("running host / tesseract default", figures[1], figures[4]);
    bench::print_ratio("started host / tesseract 1 thread", figures[2], figures[3]);
    bench::print_ratio("started host / tesseract default", figures[2], figures[4]);
    return 0;
}

// A host of this build or an earlier one started for one privacy scan of the guide: from its start
// to the answer, with all its CPU time.
bench::Run scan_in_fresh_host(const fs::path& bin, const bench::BenchHome& home) {
    const auto start = std::chrono::steady_clock::now();
    bench::HostSession host(bin, home.environment());
    host.call("scan_guide_privacy", {{"guideId", kScanGuide}});
    return {bench::ms_between(start, std::chrono::steady_clock::now()), host.cpu_ms()};
}

int time_privacy_scan(platform::TesseractOcr& ocr) {
    bench::BenchHome home("privacy-scan");
    const std::vector<fs::path> files = bench::realistic_screenshot_files(home.path(), kScanPictures);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const fs::path& file : files) pictures.push_back(read_bytes(file));
    home.store_guide(bench::guide_of_pictures(kScanGuide, pictures.size()), pictures);
    const auto each_picture = [&](const std::function<void(std::size_t)>& work) {
        return [&, work] {
            return bench::run_here([&] {
                for (std::size_t i = 0; i < pictures.size(); ++i) work(i);
            });
        };
    };
    const auto tesseract_on_each = [&] {
        bench::Run all;
        for (const fs::path& file : files) {
            const bench::Run one =
                bench::run_whole({"tesseract", file.string(), "stdout", "-l", ocr.languages()}, {"OMP_THREAD_LIMIT=1"});
            all.wall_ms += one.wall_ms, all.cpu_ms += one.cpu_ms;
        }
        return all;
    };
    const std::optional<fs::path> before = bench::before_build();
    std::vector<std::function<bench::Run()>> sides = {
        tesseract_on_each,
        [&] { return scan_in_fresh_host(bench::this_build(), home); },
        each_picture([&](std::size_t i) { privacy::recognize_capture_text(ocr, pictures[i]); }),
        each_picture([&](std::size_t i) { privacy::scan_capture_privacy(ocr, pictures[i]); }),
    };
    if (before) sides.push_back([&] { return scan_in_fresh_host(*before, home); });
    const auto figures = bench::measure_sides(sides);

    std::printf("Privacy scan of %u 1920x1080 screenshots\n", kScanPictures);
    bench::print_figure("tesseract 1 thread on each (start + load + read)", figures[0]);
    bench::print_figure("ours: host started + loads + scan", figures[1]);
    bench::print_ratio("scan / tesseract 1 thread", figures[1], figures[0], 1.5);
    if (before) {
        bench::print_figure("before: host started + loads + scan", figures[4]);
        bench::print_ratio("before: scan / tesseract 1 thread", figures[4], figures[0], 1.5);
    }
    bench::print_figure("in process: recognition of each", figures[2]);
    bench::print_figure("in process: scan of each", figures[3]);
    std::printf("  further readings of the scan per screen: %.1f ms\n",
                (figures[3].median_ms - figures[2].median_ms) / kScanPictures);
    return 0;
}

int time_click_label(const platform::Environment& environment, platform::TesseractOcr& pooled) {
    platform::TesseractOcr fresh(environment, platform::EngineReuse::PerCall);
    const test::DrawnPicture button = test::draw_text_picture(200, 60, {{"Save", 72, 17, 20}}, 230);
    const model::Rect area{0, 0, 200, 60};
    const auto label = [&](platform::TesseractOcr& ocr) {
        return [&] {
            return bench::run_here([&] { privacy::recognize_target_label(ocr, button.png, area); }, kLabelRunsPerRound);
        };
    };
    if (privacy::recognize_target_label(pooled, button.png, area) != "Save" ||
        privacy::recognize_target_label(fresh, button.png, area) != "Save") {
        std::printf("the button label was not read as \"Save\"\n");
        return 1;
    }
    const auto figures = bench::measure_sides({label(pooled), label(fresh)});
    std::printf("Click label of a 200x60 button, mean of %d calls a round\n", kLabelRunsPerRound);
    bench::print_figure("engine kept in the pool", figures[0]);
    bench::print_figure("new engine per call", figures[1]);
    bench::print_ratio("new/kept", figures[1], figures[0]);
    return 0;
}

}  // namespace

// usage: zv_bench_text_recognition [--privacy-scan]  every figure, or only those of the privacy scan
int main(int argc, char** argv) {
    platform::LinuxEnvironment environment;  // the user's locale, as the host started here sees it
    platform::TesseractOcr pooled(environment, platform::EngineReuse::Pooled);
    if (pooled.languages().empty()) {
        std::printf("no Tesseract language data is installed\n");
        return 1;
    }
    if (argc > 1 && std::string_view(argv[1]) == "--privacy-scan") return time_privacy_scan(pooled);
    if (const int failed = time_full_screen(pooled)) return failed;
    if (const int failed = time_privacy_scan(pooled)) return failed;
    return time_click_label(environment, pooled);
}
