// Times scan_guide_privacy over a guide of 20 steps, each with a 1920 × 1080 picture holding some
// text and personal data, against scanning the same 20 pictures one after another on one thread
// (no vault, no guide). The command scans its pictures on a few threads; every thread keeps its
// recognition engine for the pictures it takes, on both sides.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "best_time.hpp"
#include "commands/app_state.hpp"
#include "commands/privacy/privacy_commands.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/vault_keys.hpp"
#include "support/drawn_text.hpp"
#include "support/fake_platform.hpp"

namespace {

constexpr int kSteps = 20;
constexpr int kRounds = 3;

// A form with a few fields, a table and one address that differs per step.
zv::test::DrawnPicture step_picture(int step) {
    const std::string n = std::to_string(step);
    std::vector<zv::test::TextToDraw> texts = {
        {"Settings   Accounts   Reports   Help", 16, 10, 16},
        {"Account " + n, 80, 90, 28},
        {"Contact: user" + n + "@example.org", 80, 170, 20},
        {"Tel 045-987-" + std::to_string(1000 + step), 80, 215, 20},
        {"Apply", 80, 990, 18},
    };
    for (int row = 0; row < 10; ++row) {
        texts.push_back({"Invoice " + std::to_string(step * 100 + row) + "   due in " + std::to_string(row + 2) +
                             " days   total " + std::to_string(120 * (row + 1)) + " yen",
                         960, 170 + 45 * row, 17});
    }
    return zv::test::draw_text_picture(1920, 1080, texts);
}

}  // namespace

int main() {
    using namespace zv;
    const auto folder = std::filesystem::temp_directory_path() / "zv_bench_privacy_scan";
    std::filesystem::remove_all(folder);

    test::FakePlatform fakes;
    platform::TesseractOcr ocr(fakes.environment, platform::EngineReuse::Pooled);
    auto vault = storage::open_vault(folder, false, fakes.protection);
    if (!vault || !storage::initialize_vault_keys(*vault, fakes.protection)) {
        std::printf("the vault could not be set up in %s\n", folder.c_str());
        return 1;
    }

    model::GuideDocument guide;
    guide.guide_id = "guide-bench";
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int step = 1; step <= kSteps; ++step) {
        pictures.push_back(step_picture(step).png);
        model::StepItem item;
        item.id = "step-" + std::to_string(step);
        model::CaptureItem capture;
        capture.id = "cap-" + std::to_string(step);
        capture.image_file = "images/" + capture.id + ".png";
        if (!storage::store_capture_image(*vault, capture.image_file, pictures.back())) return 1;
        item.captures.push_back(std::move(capture));
        guide.items.push_back(model::GuideItem{std::move(item)});
    }
    if (!storage::store_guide(*vault, guide, fakes.clock)) return 1;

    commands::PlatformServices services{fakes.registry,      fakes.environment, fakes.protection, fakes.processes,
                                        fakes.clock,         fakes.screen,      fakes.input,      fakes.windows,
                                        fakes.accessibility, fakes.clipboard,   fakes.media,      ocr,
                                        fakes.wheel,         fakes.border,      fakes.overlay};
    commands::AppState state(services, folder.string(), false, std::move(vault).value(), std::nullopt);

    const auto first = commands::scan_guide_privacy(state, guide.guide_id);
    if (!first) {
        std::printf("the scan failed: %s\n", first.error().c_str());
        return 1;
    }
    std::size_t alone_findings = 0;
    const std::vector<double> ms =
        bench::best_ms_each({[&] { benchmark::DoNotOptimize(commands::scan_guide_privacy(state, guide.guide_id)); },
                             [&] {
                                 alone_findings = 0;
                                 for (const auto& png : pictures)
                                     alone_findings += privacy::scan_capture_privacy(ocr, png).findings.size();
                             }},
                            kRounds, 1);
    std::filesystem::remove_all(folder);

    std::printf("scan_guide_privacy, %d steps with 1920x1080 pictures (languages %s)\n", kSteps,
                ocr.languages().c_str());
    std::printf("  the command                 %8.1f ms, %zu findings, %zu warnings\n", ms[0], first->findings.size(),
                first->warnings.size());
    std::printf("  the pictures one by one     %8.1f ms, %zu findings | command/one by one %.2fx\n", ms[1],
                alone_findings, ms[0] / ms[1]);
    return 0;
}
