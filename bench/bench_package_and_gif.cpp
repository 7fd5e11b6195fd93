// Shared package and animated GIF of a recorded 100-step guide, one different screenshot-like
// 1920 × 1080 picture per step, exported through the application's headless host as the window
// runs them: the whole command, loading the guide and its pictures from the vault included. The
// package is timed plain and encrypted. The GIF (800 × 450 frames, 1.8 s each, a palette of its own
// per frame) is set against what a user would run on the same pictures as PNG files:
// - ffmpeg's palette method in one filter graph, at the same frame size, frame time and per-frame
//   palettes;
// - ImageMagick's convert, when one run of it fits the benchmark's time; otherwise its one run is
//   printed and it stays out of the rounds.
// Peers are timed as whole processes, their start included.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"
#include "timed_command.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::uint32_t kSteps = 100;
constexpr const char* kFrameRate = "5/9";  // one frame every 1.8 s, the export's default frame time
// convert runs once for the warm-up and once a round: beyond this, its row alone would take many minutes.
constexpr double kConvertBudgetMs = 30'000;
constexpr const char* kConvert = "/usr/bin/convert";
// Debian's ImageMagick policy caps the pixel cache far below 100 full-HD frames; this one lets
// convert keep them in memory, as it does without a policy.
constexpr const char* kConvertPolicy =
    "<policymap>\n"
    "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
    "</policymap>\n";

double mb(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

std::vector<std::string> ffmpeg_gif(const fs::path& screens, const fs::path& output) {
    return {"ffmpeg",
            "-nostdin",
            "-loglevel",
            "error",
            "-y",
            "-framerate",
            kFrameRate,
            "-i",
            (screens / "screen-%03d.png").string(),
            "-filter_complex",
            "scale=800:-1,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1",
            "-loop",
            "0",
            output.string()};
}

std::vector<std::string> convert_gif(const std::vector<fs::path>& screens, const fs::path& output) {
    std::vector<std::string> args = {kConvert, "-delay", "180", "-loop", "0"};
    for (const auto& screen : screens) args.push_back(screen.string());
    args.insert(args.end(), {"-resize", "800x450", output.string()});
    return args;
}

// The convert row when one run of it stays within the budget; none otherwise, with the reason printed.
std::function<bench::Run()> convert_side_within_budget(const std::vector<std::string>& args,
                                                       const std::vector<std::string>& environment) {
    if (!fs::exists(kConvert)) {
        std::printf("  ImageMagick convert is not installed: no convert row\n");
        return {};
    }
    const bench::Run probe = bench::run_whole(args, environment);
    if (probe.wall_ms > kConvertBudgetMs) {
        std::printf("  ImageMagick convert: one run took %.0f s (%.2f cores busy), too long for %d rounds: no row\n",
                    probe.wall_ms / 1e3, probe.cpu_ms / probe.wall_ms, bench::kMinRounds);
        return {};
    }
    return [args, environment] { return bench::run_whole(args, environment); };
}

}  // namespace

int main() {
    bench::BenchHome home("package-gif");
    const fs::path screens = home.path() / "screens";
    const fs::path out = home.path() / "out";
    fs::create_directories(out);
    const auto screen_files = bench::realistic_screenshot_files(screens, kSteps);
    const auto pictures = bench::file_bytes(screen_files);
    const auto guide = bench::recorded_guide(kSteps);
    home.store_guide(guide, pictures);
    std::FILE* policy = std::fopen((home.path() / "policy.xml").c_str(), "w");
    if (!policy || std::fputs(kConvertPolicy, policy) < 0 || std::fclose(policy) != 0) return 1;

    std::uint64_t picture_bytes = 0;
    for (const auto& picture : pictures) picture_bytes += picture.size();
    std::printf(
        "Recorded guide of %u steps, %u different 1920x1080 screenshot-like pictures (%.1f MB as PNG); ratios: our "
        "time over the peer's, no goal set\n",
        kSteps, kSteps, mb(picture_bytes));

    bench::HostSession host(bench::this_build(), home.environment());
    const auto host_export = [&](std::string format, fs::path file, nlohmann::json options) {
        return [&host, &guide, format, file, options] {
            return bench::run_of(bench::export_through_host(host, guide.guide_id, format, file, options));
        };
    };
    std::vector<std::function<bench::Run()>> sides = {
        host_export("zvale", out / "plain.zvale", {{"encryptZvale", false}}),
        host_export("zvale", out / "encrypted.zvale",
                    {{"encryptZvale", true}, {"password", "correct horse battery staple"}}),
        host_export("gif", out / "guide.gif", nlohmann::json::object()),
        [args = ffmpeg_gif(screens, out / "ffmpeg.gif")] { return bench::run_whole(args); },
    };
    const auto convert = convert_side_within_budget(convert_gif(screen_files, out / "convert.gif"),
                                                    {"MAGICK_CONFIGURE_PATH=" + home.path().string()});
    if (convert) sides.push_back(convert);

    const auto figures = bench::measure_sides(sides);
    const auto size = [&](const char* name) { return mb(fs::file_size(out / name)); };
    bench::print_figure("package, plain (host command)", figures[0]);
    bench::print_figure("package, AES-256 (host command)", figures[1]);
    std::printf("  package files: plain %.1f MB, AES-256 %.1f MB\n", size("plain.zvale"), size("encrypted.zvale"));
    bench::print_figure("GIF export (host command)", figures[2]);
    bench::print_figure("ffmpeg palettegen + paletteuse", figures[3]);
    if (convert) bench::print_figure("ImageMagick convert", figures[4]);
    bench::print_ratio("GIF ours/ffmpeg", figures[2], figures[3]);
    if (convert) bench::print_ratio("GIF ours/convert", figures[2], figures[4]);
    std::printf("  GIF files: ours %.1f MB, ffmpeg %.1f MB", size("guide.gif"), size("ffmpeg.gif"));
    if (convert) std::printf(", convert %.1f MB", size("convert.gif"));
    std::printf("\n");
    return 0;
}
