// Times the click label of a 200 × 60 button picture with the recognition engines kept in a pool
// against a new engine per call, and the privacy scan of a 1920 × 1080 screen with some text. A new
// engine takes a quarter of a second, so the label gets fewer rounds than the other benchmarks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "best_time.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "privacy/target_label.hpp"
#include "support/drawn_text.hpp"
#include "support/fake_environment.hpp"

namespace {

constexpr int kLabelRounds = 5;
constexpr int kLabelRunsPerRound = 4;
constexpr int kScanRounds = 3;

std::vector<zv::test::TextToDraw> screen_texts() {
    std::vector<zv::test::TextToDraw> texts = {
        {"File   Edit   View   Insert   Format   Tools   Help", 12, 8, 15},
        {"Customer record", 60, 80, 26},
        {"Name: Taro Yamada", 60, 150, 18},
        {"E-mail: taro.yamada@example.com", 60, 190, 18},
        {"Phone: 03-1234-5678", 60, 230, 18},
        {"Server: 192.168.10.24", 60, 270, 18},
        {"Save", 60, 980, 18},
        {"Cancel", 180, 980, 18},
    };
    for (int row = 0; row < 12; ++row) {
        texts.push_back({"Order " + std::to_string(1000 + row) + "   shipped to warehouse " + std::to_string(row % 4) +
                             "   quantity " + std::to_string(3 * row + 1),
                         900, 150 + 40 * row, 16});
    }
    return texts;
}

}  // namespace

int main() {
    using namespace zv;
    test::FakeEnvironment environment;  // no locale: English and Japanese, as on a default desktop
    platform::TesseractOcr reused(environment, platform::EngineReuse::Pooled);
    platform::TesseractOcr fresh(environment, platform::EngineReuse::PerCall);

    const test::DrawnPicture button = test::draw_text_picture(200, 60, {{"Save", 72, 17, 20}}, 230);
    const model::Rect area{0, 0, 200, 60};
    const auto reused_label = privacy::recognize_target_label(reused, button.png, area);
    const auto fresh_label = privacy::recognize_target_label(fresh, button.png, area);
    if (reused_label != "Save" || fresh_label != "Save") {
        std::printf("the button label was not read as \"Save\"\n");
        return 1;
    }

    const std::vector<double> label_ms = zv::bench::best_ms_each(
        {[&] { benchmark::DoNotOptimize(privacy::recognize_target_label(reused, button.png, area)); },
         [&] { benchmark::DoNotOptimize(privacy::recognize_target_label(fresh, button.png, area)); }},
        kLabelRounds, kLabelRunsPerRound);
    const double reused_ms = label_ms[0], fresh_ms = label_ms[1];

    const test::DrawnPicture screen = test::draw_text_picture(1920, 1080, screen_texts());
    const privacy::CapturePrivacyScan scan = privacy::scan_capture_privacy(reused, screen.png);
    const double scan_ms = zv::bench::best_ms_each(
        {[&] { benchmark::DoNotOptimize(privacy::scan_capture_privacy(reused, screen.png)); }}, kScanRounds, 1)[0];

    std::printf("recognize_target_label, 200x60 button (languages %s)\n", reused.languages().c_str());
    std::printf("  engine kept in the pool %8.1f ms\n", reused_ms);
    std::printf("  new engine per call     %8.1f ms | new/kept %.1fx\n", fresh_ms, fresh_ms / reused_ms);
    std::printf("scan_capture_privacy, 1920x1080 screen: %8.1f ms, %zu findings\n", scan_ms, scan.findings.size());
    return 0;
}
