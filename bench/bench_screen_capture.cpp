// A full-screen capture as the user's click or hot key pays for it: the capture command of the
// running application, whose headless host grabs the screen, encodes the PNG, stores it in the
// vault and answers it as a data URL, beside scrot and maim (and ImageMagick's import as an extra
// row), each run as a whole program writing a PNG of the same screen. The private Xvfb display
// shows a screenshot-like desktop, another one for each run, in the same order for every side.
//
// Then where the command's time goes: its steps called in this process as a side of the same rounds,
// each step timed inside the run, so that the steps add up to that run's total.
//
// Runs on a private display: without DISPLAY it starts itself again under the test display script.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "capture/screen_capture.hpp"
#include "commands/capture/capture_texts.hpp"
#include "commands/capture_files.hpp"
#include "desktop_background.hpp"
#include "home_folder.hpp"
#include "host_session.hpp"
#include "model/command_results.hpp"
#include "platform/linux/x11_screen_source.hpp"
#include "side_by_side.hpp"
#include "storage/capture_images.hpp"
#include "util/base64.hpp"
#include "util/uuid.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 11;
constexpr double kGoalMs = 60;
constexpr double kGoalRatio = 0.5;

const nlohmann::json kFullScreen = {{"kind", "full_screen"}, {"displayId", "display-1"}};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "screen capture benchmark: %s\n", what.c_str());
    std::exit(1);
}

// Shows the next desktop, untimed, before each run of `run`: every side meets the same screens.
std::function<bench::Run()> on_next_desktop(bench::DesktopBackground& desktop, std::function<bench::Run()> run) {
    return [&desktop, run, variant = std::uint32_t{0}]() mutable {
        desktop.show(variant++);
        return run();
    };
}

// The capture command through the host; `answer` keeps the last answer.
std::function<bench::Run()> host_capture(bench::HostSession& host, nlohmann::json& answer) {
    return [&host, &answer] {
        const double cpu_before = host.cpu_ms();
        const auto start = Clock::now();
        answer = host.call("capture_single_screenshot", {{"scope", kFullScreen}});
        return bench::Run{bench::ms_between(start, Clock::now()), host.cpu_ms() - cpu_before};
    };
}

std::function<bench::Run()> program(std::vector<std::string> args) {
    return [args] { return bench::run_whole(args); };
}

enum Stage { kGrab, kEncode, kStore, kAnswer, kStageCount };
constexpr const char* kStageNames[kStageCount] = {"grab: copy the screen, B,G,R,x to RGBA",
                                                  "encode: PNG and its SHA-256", "store in the vault",
                                                  "answer: data URL as JSON"};

struct StagedRun {
    std::array<double, kStageCount> stage_ms{};
    double total_ms = 0;
};

// The capture command's steps in this process, each timed inside the run: the stages follow one
// another on one clock, so they add up to the run's total.
class StagedCapture {
public:
    explicit StagedCapture(const storage::OpenVault& vault) : vault_(vault) {}

    bench::Run operator()() {
        const double cpu_before = bench::process_cpu_ms();
        StagedRun run;
        const auto start = Clock::now();
        auto mark = start;
        const auto end_stage = [&](Stage stage) {
            const auto now = Clock::now();
            run.stage_ms[stage] = bench::ms_between(mark, now);
            mark = now;
        };
        auto grab = capture::grab_scope(screen_, model::CaptureScope{model::CaptureScope::FullScreen{"display-1"}});
        if (!grab) fail(grab.error());
        end_stage(kGrab);
        auto captured = capture::encode_grab(std::move(*grab));
        if (!captured) fail(captured.error());
        end_stage(kEncode);
        const std::string capture_id = std::string(commands::capture_texts::kSingleCapturePrefix) + uuid();
        if (!storage::store_capture_image(vault_, commands::capture_image_name(capture_id), captured->png)) {
            fail("could not store the picture");
        }
        end_stage(kStore);
        std::string data_url(storage::kCaptureDataUrlPrefix);
        util::append_base64(data_url, captured->png);
        const std::string answer =
            model::write_capture_image_result({capture_id, std::move(data_url), captured->width, captured->height});
        if (answer.empty()) fail("no answer");
        end_stage(kAnswer);
        run.total_ms = bench::ms_between(start, mark);
        runs_.push_back(run);
        return {run.total_ms, bench::process_cpu_ms() - cpu_before};
    }

    // The run whose total is the median of the measured runs (the first, the warm-up, left out).
    StagedRun median_run() const {
        std::vector<StagedRun> measured(runs_.begin() + 1, runs_.end());
        std::sort(measured.begin(), measured.end(),
                  [](const StagedRun& a, const StagedRun& b) { return a.total_ms < b.total_ms; });
        return measured[measured.size() / 2];
    }

private:
    static std::string uuid() {
        auto made = util::random_uuid_v4();
        if (!made) fail("no UUID");
        return *made;
    }

    const storage::OpenVault& vault_;
    const platform::X11ScreenSource screen_;
    std::vector<StagedRun> runs_;
};

// The PNG in the host's answer, decoded from its data URL; also shows that the command stored it.
std::size_t stored_png_bytes(bench::HostSession& host, const nlohmann::json& answer) {
    const auto capture_id = answer["captureId"].get<std::string>();
    const auto url = answer["imageDataUrl"].get<std::string>();
    const auto stored =
        host.call("get_capture_image_data_url", {{"imageFile", commands::capture_image_name(capture_id)}});
    if (stored.get<std::string>() != url) fail("the host did not store the picture it answered");
    return (url.size() - storage::kCaptureDataUrlPrefix.size()) * 3 / 4;
}

double megabytes(std::uintmax_t bytes) { return static_cast<double>(bytes) / 1e6; }

void print_stages(const StagedRun& median) {
    double sum = 0;
    for (int stage = 0; stage < kStageCount; ++stage) {
        std::printf("    %-44s %9.1f ms\n", kStageNames[stage], median.stage_ms[stage]);
        sum += median.stage_ms[stage];
    }
    std::printf("    %-44s %9.1f ms, the total of that run %.1f ms\n", "sum of the steps in the median run", sum,
                median.total_ms);
}

void measure(bench::DesktopBackground& desktop, bench::HostSession& host, const fs::path& folder) {
    bench::BenchHome stages_home("screen-capture-stages");
    StagedCapture staged(stages_home.vault());
    nlohmann::json answer;
    const fs::path scrot = folder / "scrot.png", maim = folder / "maim.png", import = folder / "import.png";
    const auto figures =
        bench::measure_sides({on_next_desktop(desktop, host_capture(host, answer)),
                              on_next_desktop(desktop, program({"scrot", "-o", scrot.string()})),
                              on_next_desktop(desktop, program({"maim", maim.string()})),
                              on_next_desktop(desktop, program({"import", "-window", "root", import.string()})),
                              on_next_desktop(desktop, std::ref(staged))},
                             kRounds);
    bench::print_figure("ours: the capture command through the host", figures[0]);
    bench::print_figure("scrot, whole program", figures[1]);
    bench::print_figure("maim, whole program", figures[2]);
    bench::print_figure("ImageMagick import -window root, whole program", figures[3]);
    bench::print_ratio("ours/scrot", figures[0], figures[1], kGoalRatio);
    bench::print_ratio("ours/maim", figures[0], figures[2], kGoalRatio);
    bench::print_ratio("ours/import", figures[0], figures[3], kGoalRatio);
    std::printf("  %-46s %.1f ms (goal: under %.0f ms, %s)\n", "ours, median", figures[0].median_ms, kGoalMs,
                figures[0].median_ms < kGoalMs ? "met" : "not met");
    std::printf("  PNG of the last screen: ours %.2f MB, scrot %.2f MB, maim %.2f MB, import %.2f MB\n",
                megabytes(stored_png_bytes(host, answer)), megabytes(fs::file_size(scrot)),
                megabytes(fs::file_size(maim)), megabytes(fs::file_size(import)));
    std::printf("where the command's time goes:\n");
    bench::print_figure("ours: the command's steps in this process", figures[4]);
    print_stages(staged.median_run());
    std::printf("    %-44s %9.1f ms\n", "the host's share: command in, answer out, read",
                figures[0].median_ms - figures[4].median_ms);
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        const std::string wrapper = std::string(ZV_SOURCE_DIR) + "/scripts/with-test-display";
        execl(wrapper.c_str(), wrapper.c_str(), argv[0], static_cast<char*>(nullptr));
        std::perror("with-test-display");
        return 1;
    }
    bench::DesktopBackground desktop;
    bench::BenchHome home("screen-capture");
    home.vault();  // set up as a first start sets it up: the host opens it and stores its captures there
    bench::HostSession host(bench::this_build(), home.environment());
    const fs::path peers = home.path() / "peers";
    fs::create_directories(peers);
    std::printf(
        "full-screen capture 1920x1080 of a screenshot-like desktop, %ld cores, medians of %d alternating "
        "rounds (%s)\n",
        ::sysconf(_SC_NPROCESSORS_ONLN), kRounds, bench::load_average().c_str());
    measure(desktop, host, peers);
    return 0;
}
