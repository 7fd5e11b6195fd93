// The scene scan of a 60 s 1920 × 1080 H.264 screen recording (twelve different screenshot-like
// screens of 5 s each, with a pointer moving across them) through the application's headless host,
// against ffmpeg's scene filter looking at the same clip sampled the same way
// (`fps=4/3,select='gt(scene,0.08)'`: decoding every frame, comparing one frame in 0.75 s). The clip
// is encoded twice, without periodic key frames: once with a key frame at every scene cut, as an
// encoder places them by default, which lets a scan skip from one key frame to the next; and once
// with a single key frame, as a recorder that never restarts its stream makes it, where every frame
// must be decoded. Ours is the whole scan command of a freshly started host (its start is not
// timed: the application is running when the user scans); ffmpeg is timed as its whole process.
// Each side's peak resident memory is its process's. With ZV_BENCH_BEFORE naming an earlier build's
// bin folder, that build's host scans beside this one's.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "realistic_screenshot.hpp"
#include "run_program.hpp"
#include "side_by_side.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr int kScreens = 12;
constexpr int kSecondsPerScreen = 5;
constexpr int kFramesPerSecond = 30;
constexpr double kThreshold = 0.08;
constexpr double kTimeGoal = 1.2;
constexpr long kPeakGoalMib = 200;

// The concat list that shows each screenshot for 5 s.
fs::path write_screen_list(const fs::path& folder) {
    const auto screens = bench::realistic_screenshot_files(folder, kScreens);
    const fs::path list_path = folder / "screens.txt";
    std::ofstream list(list_path);
    for (const fs::path& png : screens) list << "file '" << png.string() << "'\nduration " << kSecondsPerScreen << "\n";
    list << "file '" << screens.back().string() << "'\n";  // the concat format drops the last duration otherwise
    return list_path;
}

// The screen recording at 30 frames a second, a pointer-sized box moving over it as a pointer does
// in a recording; `key_frames`: x264 options that place its key frames.
fs::path make_clip(const fs::path& screen_list, const fs::path& clip, const std::string& key_frames) {
    const bool made =
        bench::run_program({"ffmpeg",
                            "-nostdin",
                            "-v",
                            "error",
                            "-y",
                            "-f",
                            "concat",
                            "-safe",
                            "0",
                            "-i",
                            screen_list.string(),
                            "-vf",
                            "fps=" + std::to_string(kFramesPerSecond) +
                                ",drawbox=x='mod(t*240,1880)':y='300+mod(t*90,600)':w=18:h=26:color=black:t=fill",
                            "-t",
                            std::to_string(kScreens * kSecondsPerScreen),
                            "-c:v",
                            "libx264",
                            "-preset",
                            "veryfast",
                            "-x264-params",
                            key_frames,
                            "-pix_fmt",
                            "yuv420p",
                            clip.string()})
            .ok;
    if (!made) {
        std::fprintf(stderr, "could not make the clip %s\n", clip.c_str());
        std::exit(1);
    }
    return clip;
}

// One side's peak resident memory over its rounds, and the scenes it found.
struct Seen {
    long peak_kib = 0;
    std::size_t scenes = 0;
};

std::function<bench::Run()> host_scan(const bench::BenchHome& home, const fs::path& bin, const fs::path& clip,
                                      Seen& seen) {
    return [&home, bin, clip, &seen] {
        bench::HostSession host(bin, home.environment());
        host.call("get_app_init_state", nlohmann::json::object());  // started
        const double cpu_before = host.cpu_ms();
        const bench::Run run = bench::run_here([&] {
            const auto result =
                host.call("extract_video_scene_candidates", {{"filePath", clip.string()}, {"threshold", kThreshold}});
            seen.scenes = result["candidates"].size();
        });
        const double cpu = host.cpu_ms() - cpu_before;
        seen.peak_kib = std::max(seen.peak_kib, host.finish());
        return bench::Run{run.wall_ms, cpu};
    };
}

std::function<bench::Run()> ffmpeg_scan(const fs::path& clip, Seen& seen) {
    return [clip, &seen] {
        const std::vector<std::string> args = {"ffmpeg", "-nostdin",    "-v",  "error",
                                               "-i",     clip.string(), "-vf", "fps=4/3,select='gt(scene,0.08)'",
                                               "-f",     "null",        "-"};
        const auto start = std::chrono::steady_clock::now();
        const bench::ProgramRun run = bench::run_program(args, {}, bench::Output::Hidden);
        const double wall = bench::ms_between(start, std::chrono::steady_clock::now());
        if (!run.ok) {
            std::fprintf(stderr, "ffmpeg could not scan %s\n", clip.c_str());
            std::exit(1);
        }
        seen.peak_kib = std::max(seen.peak_kib, run.peak_kib);
        return bench::Run{wall, run.cpu_ms};
    };
}

void scan_clip(const bench::BenchHome& home, const std::string& title, const fs::path& clip) {
    Seen ours_seen, ffmpeg_seen, before_seen;
    std::vector<std::function<bench::Run()>> sides = {host_scan(home, bench::this_build(), clip, ours_seen),
                                                      ffmpeg_scan(clip, ffmpeg_seen)};
    const auto before = bench::before_build();
    if (before) sides.push_back(host_scan(home, *before, clip, before_seen));
    const auto figures = bench::measure_sides(sides);

    std::printf("%s\n", title.c_str());
    bench::print_figure("ours, the scan command", figures[0]);
    bench::print_figure("ffmpeg scene filter, whole process", figures[1]);
    if (before) bench::print_figure("before, the scan command", figures[2]);
    bench::print_ratio("ours/ffmpeg time", figures[0], figures[1], kTimeGoal);
    std::printf("  peak memory: ours %ld MiB (goal: under %ld, %s), ffmpeg %ld MiB; ours found %zu scenes of %d\n",
                ours_seen.peak_kib / 1024, kPeakGoalMib, ours_seen.peak_kib / 1024 < kPeakGoalMib ? "met" : "not met",
                ffmpeg_seen.peak_kib / 1024, ours_seen.scenes, kScreens);
}

}  // namespace

int main() {
    bench::BenchHome home("video-scan");
    const fs::path screens = write_screen_list(home.path());
    // No periodic key frames in either clip: they differ only in the key frames at scene cuts.
    const std::string one_group = "keyint=" + std::to_string(kScreens * kSecondsPerScreen * kFramesPerSecond);
    scan_clip(home, "Video scan, 60 s 1920x1080 H.264 recording, a key frame at every scene cut",
              make_clip(screens, home.path() / "cut-key-frames.mp4", one_group + ":scenecut=40"));
    scan_clip(home, "Video scan, the same recording with a single key frame",
              make_clip(screens, home.path() / "one-key-frame.mp4", one_group + ":scenecut=0"));
    return 0;
}
