// DOCX, XLSX and PPTX exports of a recorded 100-step guide (two 1920 × 1080 captures per step, each
// a different screenshot-like picture with its annotations), and how much of each is rendering the
// step pictures: each export through the runner against rendering and PNG-encoding, one at a time,
// the pictures that format embeds (every capture of a step for DOCX, the first for XLSX and PPTX),
// all in this process. Each figure is the median of alternating rounds after a shared warm-up.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "exporter/export_runner.hpp"
#include "exporter/picture/step_png.hpp"
#include "guide_pictures.hpp"
#include "side_by_side.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 100;
constexpr const char* kFormats[] = {"docx", "xlsx", "pptx"};

}  // namespace

int main() {
    const auto guide = fixtures::make_large_guide(kSteps);
    const auto pictures = bench::realistic_guide_pictures(guide);
    const auto folder = std::filesystem::temp_directory_path() / ("zv-bench-office-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    std::vector<std::function<bench::Run()>> sides;
    std::vector<std::uint64_t> sizes(std::size(kFormats));
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        sides.push_back([&, i] {
            return bench::run_here([&] {
                const auto output = (folder / (std::string("guide.") + kFormats[i])).string();
                const auto result = exporter::run_export(guide, pictures, kFormats[i], output, {}, "t",
                                                         exporter::PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
                if (!result) std::abort();
                sizes[i] = result->file_size_bytes;
            });
        });
    }
    const auto render = [&](bool first_only) {
        return bench::run_here([&] {
            for (const auto& item : guide.items) {
                for (const auto& capture : std::get<model::StepItem>(item.value).captures) {
                    const auto& stored = pictures.at(capture.image_file);
                    if (!exporter::render_step_png(stored, capture, guide.metadata.brand_color, {})) std::abort();
                    if (first_only) break;
                }
            }
        });
    };
    sides.push_back([&] { return render(false); });
    sides.push_back([&] { return render(true); });

    const auto figures = bench::measure_sides(sides);
    std::filesystem::remove_all(folder);
    std::printf("Office exports, %zu steps, %zu different screenshots of 1920x1080\n", kSteps, pictures.size());
    const bench::Figure* rendering[] = {&figures[3], &figures[4], &figures[4]};
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        const std::string format = kFormats[i];
        char label[64];
        std::snprintf(label, sizeof label, "%s, file %.1f MB", format.c_str(), static_cast<double>(sizes[i]) / 1e6);
        bench::print_figure(label, figures[i]);
        bench::print_ratio("  rendering its pictures alone/" + format, *rendering[i], figures[i]);
    }
    bench::print_figure("rendering all captures, one at a time", figures[3]);
    bench::print_figure("rendering each step's first, one at a time", figures[4]);
    return 0;
}
