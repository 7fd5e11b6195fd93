// HTML export of a recorded 100-step guide (two 1920 × 1080 captures per step, each with its
// annotations), and how much of it is rendering the step pictures: the whole export through the
// runner against rendering and PNG-encoding the same 200 pictures alone. Both sides run in
// alternating rounds after the same warm-up; each figure is the best over the rounds.

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "desktop_picture.hpp"
#include "exporter/export_runner.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/picture/step_png.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr int kRounds = 3;
constexpr std::size_t kSteps = 100;

double ms_of(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const auto guide = fixtures::make_large_guide(kSteps);
    const auto pictures = bench::screenshot_pictures(guide);
    const auto output =
        (std::filesystem::temp_directory_path() / ("zv-bench-html-" + std::to_string(::getpid()) + ".html")).string();
    std::uint64_t page_bytes = 0;

    const std::function<void()> whole_export = [&] {
        const auto result = exporter::run_export(guide, pictures, "html", output, {}, "t",
                                                 exporter::PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
        if (!result) std::abort();
        page_bytes = result->file_size_bytes;
    };
    const std::function<void()> rendering_only = [&] {
        exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& c) {
            if (!exporter::render_step_png(pictures.at(c.image_file), c, guide.metadata.brand_color, {})) std::abort();
        });
    };
    const std::vector<std::function<void()>> sides = {whole_export, rendering_only};
    for (const auto& side : sides) side();  // the shared warm-up
    std::vector<double> best(sides.size(), 1e300);
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const std::size_t i = (static_cast<std::size_t>(round) + k) % sides.size();
            best[i] = std::min(best[i], ms_of(sides[i]));
        }
    }
    std::filesystem::remove(output);
    std::printf("HTML export, %zu steps, %zu pictures of 1920x1080: %.0f ms, page %.1f MB\n", kSteps, pictures.size(),
                best[0], static_cast<double>(page_bytes) / 1e6);
    std::printf("  rendering and PNG-encoding the pictures alone: %.0f ms (%.0f%% of the export)\n", best[1],
                100.0 * best[1] / best[0]);
    return 0;
}
