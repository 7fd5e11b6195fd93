// The scene scan of a 60 s 1920 × 1080 H.264 screen recording (twelve screens of 5 s each, made
// from screenshot-like pictures, with a pointer moving across them) through the application's
// headless host, against ffmpeg's scene filter looking at the same clip sampled the same way
// (`fps=4/3,select='gt(scene,0.08)'`: decoding every frame, comparing one frame in 0.75 s). Each
// side is a fresh process; timed is the scan (for ffmpeg its whole run), and each side's peak
// resident memory is its process's. With ZV_BENCH_BEFORE naming an earlier build's bin folder, that
// build's host scans beside this one's. The rounds take turns after one warm-up each; the figures
// are medians.

#include <unistd.h>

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

namespace {

using namespace zv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr int kScreens = 12;
constexpr int kSecondsPerScreen = 5;
constexpr double kThreshold = 0.08;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The screen recording: each screenshot shown for 5 s at 30 frames a second, a pointer-sized box
// moving over it as a pointer does in a recording.
fs::path make_clip(const bench::BenchHome& home) {
    std::ofstream list(home.path() / "screens.txt");
    for (int s = 0; s < kScreens; ++s) {
        const fs::path png = home.path() / ("screen-" + std::to_string(s) + ".png");
        const auto bytes = bench::realistic_screenshot_png(static_cast<std::uint32_t>(s));
        std::ofstream(png, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        list << "file '" << png.string() << "'\nduration " << kSecondsPerScreen << "\n";
    }
    list << "file '" << (home.path() / ("screen-" + std::to_string(kScreens - 1) + ".png")).string() << "'\n";
    list.close();
    const fs::path clip = home.path() / "recording.mp4";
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
                            (home.path() / "screens.txt").string(),
                            "-vf",
                            "fps=30,drawbox=x='mod(t*240,1880)':y='300+mod(t*90,600)':w=18:h=26:color=black:t=fill",
                            "-t",
                            std::to_string(kScreens * kSecondsPerScreen),
                            "-c:v",
                            "libx264",
                            "-preset",
                            "veryfast",
                            "-pix_fmt",
                            "yuv420p",
                            clip.string()})
            .ok;
    if (!made) {
        std::fprintf(stderr, "could not make the clip\n");
        std::exit(1);
    }
    return clip;
}

struct Side {
    std::string name;
    std::function<void(double& ms, long& peak_kib, std::size_t& scenes)> run;
    std::vector<double> ms;
    long peak_kib = 0;
    std::size_t scenes = 0;
};

}  // namespace

int main() {
    bench::BenchHome home("video-scan");
    const fs::path clip = make_clip(home);

    const auto host_scan = [&](fs::path bin) {
        return [&home, &clip, bin](double& ms, long& peak_kib, std::size_t& scenes) {
            bench::HostSession host(bin, home.environment());
            host.call("get_app_init_state", nlohmann::json::object());  // started
            const auto start = Clock::now();
            const auto result =
                host.call("extract_video_scene_candidates", {{"filePath", clip.string()}, {"threshold", kThreshold}});
            ms = ms_since(start);
            scenes = result["candidates"].size();
            peak_kib = std::max(peak_kib, host.finish());
        };
    };
    std::vector<Side> sides = {
        {"ours", host_scan(bench::this_build()), {}, 0, 0},
        {"ffmpeg scene filter",
         [&](double& ms, long& peak_kib, std::size_t&) {
             const auto start = Clock::now();
             const auto run = bench::run_program({"ffmpeg", "-nostdin", "-v", "error", "-i", clip.string(), "-vf",
                                                  "fps=4/3,select='gt(scene,0.08)'", "-f", "null", "-"});
             ms = ms_since(start);
             if (!run.ok) std::exit(1);
             peak_kib = std::max(peak_kib, run.peak_kib);
         },
         {},
         0,
         0},
    };
    const auto before = bench::before_build();
    if (before) sides.push_back({"before", host_scan(*before), {}, 0, 0});

    for (auto& side : sides) {  // the shared warm-up
        double ms = 0;
        side.run(ms, side.peak_kib, side.scenes);
    }
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            auto& side = sides[(static_cast<std::size_t>(round) + k) % sides.size()];
            double ms = 0;
            side.run(ms, side.peak_kib, side.scenes);
            side.ms.push_back(ms);
        }
    }

    std::printf("Video scan of a 60 s 1920x1080 H.264 screen recording (%d screens), median of %d (%s)\n", kScreens,
                kRounds, bench::load_average().c_str());
    for (const auto& side : sides) {
        std::printf("  %-22s %8.0f ms   peak %5ld MB", side.name.c_str(), median(side.ms), side.peak_kib / 1024);
        if (side.name != "ffmpeg scene filter") std::printf("   %zu scenes", side.scenes);
        std::printf("\n");
    }
    std::printf("  ours/ffmpeg: time %.2f (goal: under 1.2), peak %.2f; ours peak goal: under 200 MB\n",
                median(sides[0].ms) / median(sides[1].ms),
                static_cast<double>(sides[0].peak_kib) / static_cast<double>(sides[1].peak_kib));
    return 0;
}
