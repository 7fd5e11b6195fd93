// Shared package and animated GIF of a recorded 100-step guide (two 1920 × 1080 captures per step).
// The package is timed plain and encrypted. The GIF export (rendering, capping to 800 pixels,
// NeuQuant quantisation and encoding) is set against ImageMagick's convert making a looping GIF of
// the same 100 frames, handed to it as rendered PNG files; rendering those frames alone is timed
// too, so that the encoding's share can be compared on its own. All sides run in alternating rounds
// after the same warm-up; each figure is the best over the rounds.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <variant>

#include "best_time.hpp"
#include "desktop_picture.hpp"
#include "exporter/export_runner.hpp"
#include "exporter/picture/gif_export.hpp"
#include "image/image_codec.hpp"
#include "run_program.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 100;
constexpr int kRounds = 3;

double mb(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

int main() {
    const auto guide = fixtures::make_large_guide(kSteps);
    const auto pictures = bench::screenshot_pictures(guide);
    const auto folder = std::filesystem::temp_directory_path() / ("zv-bench-package-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "frames");

    // ImageMagick's input: the same frames as PNG files.
    std::vector<std::string> convert_args = {"convert", "-delay", "180", "-loop", "0"};
    const auto frames = exporter::collect_gif_frames(guide, pictures, {});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%03zu.png", i);
        const auto frame_png = image::encode_rgba_png(frames[i]);
        if (!frame_png) std::abort();
        const auto path = folder / "frames" / name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(frame_png->data(), 1, frame_png->size(), file) != frame_png->size()) std::abort();
        std::fclose(file);
        convert_args.push_back(path.string());
    }
    const auto convert_output = (folder / "convert.gif").string();
    convert_args.push_back(convert_output);

    const auto run = [&](std::string_view format, const model::ExportOptions& options, const std::string& output) {
        const auto result = exporter::run_export(guide, pictures, format, output, options, "t",
                                                 exporter::PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
        if (!result) std::abort();
        return result->file_size_bytes;
    };
    model::ExportOptions plain;
    plain.encrypt_zvale = false;
    model::ExportOptions encrypted;
    encrypted.password = util::WipingBuffer::from_text("correct horse battery staple");
    std::uint64_t plain_bytes = 0, encrypted_bytes = 0, gif_bytes = 0;

    const std::vector<std::function<void()>> sides = {
        [&] { plain_bytes = run("zvale", plain, (folder / "plain.zvale").string()); },
        [&] { encrypted_bytes = run("zvale", encrypted, (folder / "encrypted.zvale").string()); },
        [&] { gif_bytes = run("gif", {}, (folder / "guide.gif").string()); },
        [&] {
            if (exporter::collect_gif_frames(guide, pictures, {}).size() != kSteps) std::abort();
        },
        [&] {
            if (!bench::run_program(convert_args).ok) std::abort();
        },
    };
    const auto best = bench::best_ms_each(sides, kRounds, 1);
    const auto convert_bytes = std::filesystem::file_size(convert_output);
    std::filesystem::remove_all(folder);

    std::printf(
        "Shared package, %zu steps, %zu pictures of 1920x1080: plain %.0f ms (%.1f MB), "
        "AES-256 %.0f ms (%.1f MB)\n",
        kSteps, pictures.size(), best[0], mb(plain_bytes), best[1], mb(encrypted_bytes));
    const double encoding = best[2] - best[3];
    std::printf(
        "GIF, %zu frames of 800x450: export %.0f ms (%.1f MB), of which rendering %.0f ms and NeuQuant "
        "with encoding %.0f ms\n",
        kSteps, best[2], mb(gif_bytes), best[3], encoding);
    std::printf(
        "  ImageMagick convert on the rendered frames: %.0f ms (%.1f MB); encoding time ratio "
        "NeuQuant/convert %.2f, size ratio %.2f\n",
        best[4], mb(convert_bytes), encoding / best[4],
        static_cast<double>(gif_bytes) / static_cast<double>(convert_bytes));
    return 0;
}
