// DOCX, XLSX and PPTX exports of a recorded 100-step guide (two 1920 × 1080 captures per step,
// each with its annotations), and how much of each is rendering the step pictures: each export
// through the runner against rendering and PNG-encoding the pictures that format embeds (every
// capture of a step for DOCX, the first for XLSX and PPTX). All sides run in alternating rounds
// after the same warm-up; each figure is the best over the rounds.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "best_time.hpp"
#include "desktop_picture.hpp"
#include "exporter/export_runner.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/picture/step_png.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 100;
constexpr int kRounds = 3;
constexpr const char* kFormats[] = {"docx", "xlsx", "pptx"};

}  // namespace

int main() {
    const auto guide = fixtures::make_large_guide(kSteps);
    exporter::PictureMap pictures;
    const auto png = bench::screenshot_png();
    exporter::for_each_exported_capture(guide.items,
                                        [&](const model::CaptureItem& c) { pictures[c.image_file] = png; });
    const auto folder = std::filesystem::temp_directory_path() / ("zv-bench-office-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    std::vector<std::function<void()>> sides;
    std::vector<std::uint64_t> sizes(std::size(kFormats));
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        sides.push_back([&, i] {
            const auto output = (folder / (std::string("guide.") + kFormats[i])).string();
            const auto result = exporter::run_export(guide, pictures, kFormats[i], output, {}, "t",
                                                     exporter::PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
            if (!result) std::abort();
            sizes[i] = result->file_size_bytes;
        });
    }
    const auto render = [&](bool first_only) {
        for (const auto& item : guide.items) {
            const auto& step = std::get<model::StepItem>(item.value);
            for (const auto& capture : step.captures) {
                const auto& stored = pictures.at(capture.image_file);
                if (!exporter::render_step_png(stored, capture, guide.metadata.brand_color, {})) std::abort();
                if (first_only) break;
            }
        }
    };
    sides.push_back([&] { render(false); });
    sides.push_back([&] { render(true); });

    const auto best = bench::best_ms_each(sides, kRounds, 1);
    std::filesystem::remove_all(folder);
    const double rendering[] = {best[3], best[4], best[4]};
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        std::printf(
            "%s export, %zu steps with pictures of 1920x1080: %.0f ms, file %.1f MB; rendering its pictures "
            "alone %.0f ms (%.0f%%)\n",
            kFormats[i], kSteps, best[i], static_cast<double>(sizes[i]) / 1e6, rendering[i],
            100.0 * rendering[i] / best[i]);
    }
    return 0;
}
