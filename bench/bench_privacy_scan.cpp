// The privacy check of a guide of 100 steps, each with a 1920 × 1080 screenshot-like picture, every
// other one with a contact card holding an e-mail address and a telephone number, recognised by
// Tesseract. It times the check as the front end runs it:
//   - opening: how soon the scan first tells its progress, and how long until its result, when every
//     picture is read for the first time; and how long a library command (reading the guide) called
//     as the scan tells its first progress waits for its answer;
//   - a scan of the guide unchanged since the last one;
//   - each mask and each accept of a finding, with what follows it: the guide read back and the
//     guide scanned again (the other 99 pictures unchanged).
// The last three take turns, a finding of another picture for each action.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/app_state.hpp"
#include "commands/library/library_commands.hpp"
#include "commands/privacy/privacy_commands.hpp"
#include "commands/privacy/privacy_tokens.hpp"
#include "image/image_codec.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "platform/text_drawing.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/vault_keys.hpp"
#include "support/fake_platform.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSteps = 100;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Dark text drawn onto the picture at (x, y).
void draw_text(zv::image::RgbaImage& picture, const std::string& text, std::int32_t x, std::int32_t y) {
    const auto mask = zv::platform::system_text_drawing().draw_line(text, {22});
    if (!mask) return;
    for (std::int32_t my = 0; my < mask->height; ++my) {
        for (std::int32_t mx = 0; mx < mask->width; ++mx) {
            const int cover = mask->at(mx, my);
            std::uint8_t* pixel = &picture.pixels[(std::size_t(y + my) * picture.width + std::size_t(x + mx)) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = static_cast<std::uint8_t>(pixel[channel] - (pixel[channel] - 20) * cover / 255);
            }
        }
    }
}

// A contact card on white over the screenshot's lower left: a name, an address and a number.
void draw_contact_card(zv::image::RgbaImage& picture, int step) {
    constexpr std::uint32_t kLeft = 120, kTop = 760, kWidth = 560, kHeight = 150;
    for (std::uint32_t y = kTop; y < kTop + kHeight; ++y) {
        std::fill_n(&picture.pixels[(std::size_t{y} * picture.width + kLeft) * 4], kWidth * 4, std::uint8_t{255});
    }
    const std::string n = std::to_string(step);
    draw_text(picture, "Yamada Taro (" + n + ")", kLeft + 20, kTop + 14);
    draw_text(picture, "Contact: taro.yamada" + n + "@example.com", kLeft + 20, kTop + 56);
    draw_text(picture, "Tel 045-987-" + std::to_string(1000 + step), kLeft + 20, kTop + 98);
}

std::vector<std::uint8_t> step_picture(int step) {
    auto picture = zv::bench::realistic_screenshot(static_cast<std::uint32_t>(step));
    if (step % 2 == 0) draw_contact_card(picture, step);
    return zv::image::encode_png(picture).value();
}

// A figure of work that is done once, such as the first read of every picture.
zv::bench::Figure single_round(const zv::bench::Run& run) {
    return {run.wall_ms, run.wall_ms, run.wall_ms, run.cpu_ms / run.wall_ms, zv::bench::one_minute_load(), 1};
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
    for (int step = 1; step <= kSteps; ++step) {
        model::StepItem item;
        item.id = "step-" + std::to_string(step);
        model::CaptureItem capture;
        capture.id = "cap-" + std::to_string(step);
        capture.image_file = "images/" + capture.id + ".png";
        if (!storage::store_capture_image(*vault, capture.image_file, step_picture(step))) return 1;
        item.captures.push_back(std::move(capture));
        guide.items.push_back(model::GuideItem{std::move(item)});
    }
    if (!storage::store_guide(*vault, guide, fakes.clock)) return 1;

    commands::PlatformServices services{fakes.registry,      fakes.environment, fakes.protection, fakes.processes,
                                        fakes.clock,         fakes.screen,      fakes.input,      fakes.windows,
                                        fakes.accessibility, fakes.clipboard,   fakes.media,      ocr,
                                        fakes.wheel,         fakes.border,      fakes.overlay};
    commands::AppState state(services, folder.string(), false, std::move(vault).value(), std::nullopt);
    const auto fail = [&](const std::string& what, const std::string& error) {
        std::printf("%s failed: %s\n", what.c_str(), error.c_str());
        std::filesystem::remove_all(folder);
        std::exit(1);
    };

    // Opening: the first scan reads every picture, once. As it first tells its progress, the
    // window asks for the guide.
    const auto opened_at = Clock::now();
    double first_progress_ms = -1, command_ms = -1;
    std::thread command;
    std::optional<model::PrivacyScanResult> opened;
    const bench::Run opening = bench::run_here([&] {
        auto scanned = commands::scan_guide_privacy(state, guide.guide_id, [&](std::uint64_t, std::uint64_t) {
            if (first_progress_ms >= 0) return;
            first_progress_ms = ms_since(opened_at);
            command = std::thread([&] {
                const auto asked_at = Clock::now();
                if (!commands::get_guide(state, guide.guide_id)) fail("reading the guide during the scan", "");
                command_ms = ms_since(asked_at);
            });
        });
        if (!scanned) fail("the first scan", scanned.error());
        opened = std::move(*scanned);
    });
    command.join();

    // Masks and accepts, one finding of another picture each, each followed by what the front end
    // does next: the guide read back, then a new scan; they take turns with a scan of the guide as
    // it stands.
    std::vector<const model::PrivacyFindingRow*> pending;
    for (const auto& row : opened->findings) {
        if (std::ranges::none_of(pending, [&](const auto* p) { return p->capture_id == row.capture_id; })) {
            pending.push_back(&row);
        }
    }
    // Each kind of action gets its own findings, the warm-up's included.
    const std::size_t actions = bench::kMinRounds + 1;
    if (pending.size() < 2 * actions) fail("finding enough pictures with findings", "too few findings");
    const auto scan_again = [&] {
        if (const auto again = commands::scan_guide_privacy(state, guide.guide_id); !again) {
            fail("the scan of the unchanged guide", again.error());
        }
    };
    const auto act = [&](const char* what, const std::function<bool()>& action) {
        return bench::run_here([&] {
            if (!action() || !commands::get_guide(state, guide.guide_id)) fail(what, "the action failed");
            scan_again();
        });
    };
    std::size_t masked = 0, accepted = 0;
    const auto figures = bench::measure_sides({
        [&] { return bench::run_here(scan_again); },
        [&] {
            const auto& mask = *pending[masked++];
            return act("a mask", [&] {
                return commands::apply_privacy_mask(state, guide.guide_id, mask.capture_id, {mask.finding_id})
                    .has_value();
            });
        },
        [&] {
            const auto& accept = *pending[actions + accepted++];
            return act("an accept", [&] {
                return commands::ignore_privacy_finding(state, guide.guide_id, accept.capture_id, accept.finding_id)
                    .has_value();
            });
        },
    });
    std::filesystem::remove_all(folder);

    const auto found = [&](model::PiiKind kind) {
        return std::ranges::count(opened->findings, kind, &model::PrivacyFindingRow::kind);
    };
    std::printf("privacy check of %d steps with 1920x1080 pictures (languages %s): %zu findings, %zu warnings\n",
                kSteps, ocr.languages().c_str(), opened->findings.size(), opened->warnings.size());
    std::printf("  %td e-mail addresses (%d drawn), %td telephone numbers (%d drawn), %zu other findings\n",
                found(model::PiiKind::Email), kSteps / 2, found(model::PiiKind::Phone), kSteps / 2,
                opened->findings.size() - static_cast<std::size_t>(found(model::PiiKind::Email)) -
                    static_cast<std::size_t>(found(model::PiiKind::Phone)));
    std::printf("  first progress after %.1f ms; the guide, asked for then, answered after %.1f ms\n",
                first_progress_ms, command_ms);
    bench::print_figure("opening, every picture read", single_round(opening));
    bench::print_figure("the guide scanned again, unchanged", figures[0]);
    bench::print_figure("mask + guide + scan", figures[1]);
    bench::print_figure("accept + guide + scan", figures[2]);
    return 0;
}
