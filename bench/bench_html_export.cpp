// HTML export of a recorded 100-step guide (two 1920 × 1080 captures per step, each a different
// screenshot-like picture with its annotations), and how much of it is rendering the step pictures:
// the whole export through the runner (which renders on several threads) against rendering and
// PNG-encoding the same 200 pictures alone, one at a time, both in this process. Each figure is the
// median of alternating rounds after a shared warm-up.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "exporter/export_runner.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/picture/step_png.hpp"
#include "guide_pictures.hpp"
#include "side_by_side.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 100;

}  // namespace

int main() {
    const auto guide = fixtures::make_large_guide(kSteps);
    const auto pictures = bench::realistic_guide_pictures(guide);
    const auto output =
        (std::filesystem::temp_directory_path() / ("zv-bench-html-" + std::to_string(::getpid()) + ".html")).string();
    std::uint64_t page_bytes = 0;

    const auto whole_export = [&] {
        const auto result = exporter::run_export(guide, pictures, "html", output, {}, "t",
                                                 exporter::PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
        if (!result) std::abort();
        page_bytes = result->file_size_bytes;
    };
    const auto rendering_only = [&] {
        exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& c) {
            if (!exporter::render_step_png(pictures.at(c.image_file), c, guide.metadata.brand_color, {})) std::abort();
        });
    };
    const auto figures = bench::measure_sides(
        {[&] { return bench::run_here(whole_export); }, [&] { return bench::run_here(rendering_only); }});
    std::filesystem::remove(output);

    std::printf("HTML export, %zu steps, %zu different screenshots of 1920x1080, page %.1f MB\n", kSteps,
                pictures.size(), static_cast<double>(page_bytes) / 1e6);
    bench::print_figure("the whole export", figures[0]);
    bench::print_figure("rendering + PNG-encoding alone, one at a time", figures[1]);
    bench::print_ratio("rendering alone/the whole export", figures[1], figures[0]);
    return 0;
}
