// A scene scan of a generated 60 s 1920 x 1080 H.264 clip whose colours change every 5 s, beside
// `ffmpeg -i clip -vf fps=4/3 -f null -` decoding the same clip and converting as many frames. Both
// sides get one warm-up run, then alternate; the figures are medians, with each side's peak
// resident memory (ours holds every sampled full-size frame until the comparison is done).

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "importer/video_scenes.hpp"
#include "platform/linux/ffmpeg_media.hpp"
#include "run_program.hpp"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

std::size_t scan_once(const std::filesystem::path& clip, std::vector<double>& times) {
    const platform::FfmpegMedia media;
    const auto start = Clock::now();
    auto result = importer::extract_video_scenes(media, clip, 0.08);
    times.push_back(ms_since(start));
    if (!result) fail(result.error().c_str());
    return result->candidates.size();
}

void ffmpeg_once(const std::filesystem::path& clip, std::vector<double>& times, long& peak_kib) {
    const auto start = Clock::now();
    const bench::ProgramRun child = bench::run_program(
        {"ffmpeg", "-nostdin", "-v", "error", "-i", clip.string(), "-vf", "fps=4/3", "-f", "null", "-"});
    times.push_back(ms_since(start));
    if (!child.ok) fail("ffmpeg failed");
    peak_kib = std::max(peak_kib, child.peak_kib);
}

}  // namespace

int main() {
    const auto clip = std::filesystem::temp_directory_path() / ("zv-bench-clip-" + std::to_string(getpid()) + ".mp4");
    if (!bench::run_program({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "testsrc2=s=1920x1080:r=30:d=60,hue=H=2*PI*floor(t/5)/12", "-c:v", "libx264", "-preset", "veryfast",
              "-pix_fmt", "yuv420p", clip.string()})
             .ok) {
        fail("could not generate the clip");
    }

    std::vector<double> ours;
    std::vector<double> peer;
    long peer_peak_kib = 0;
    std::size_t candidates = scan_once(clip, ours);
    ffmpeg_once(clip, peer, peer_peak_kib);
    ours.clear();
    peer.clear();
    for (int round = 0; round < kRounds; ++round) {
        candidates = scan_once(clip, ours);
        ffmpeg_once(clip, peer, peer_peak_kib);
    }
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::filesystem::remove(clip);

    std::printf("video scan of 60 s 1920x1080 H.264 (%zu candidates), median of %d:\n", candidates, kRounds);
    std::printf("  extract_video_scenes            %8.1f ms   peak RSS %6ld MiB\n", median(ours),
                self.ru_maxrss / 1024);
    std::printf("  ffmpeg -vf fps=4/3 -f null -    %8.1f ms   peak RSS %6ld MiB\n", median(peer), peer_peak_kib / 1024);
    return 0;
}
