// What keeping pictures for as long as something names them costs, on a library of 100 recorded
// guides of 30 steps, each with its 20 revisions: the commands that decide which pictures go, timed
// in this process with the application's own state on fake platform services, in alternating rounds:
//   - a retake of a step's picture from a 1920 × 1080 screen (its capture and encoding included);
//   - a save of an unchanged guide, which drops its oldest revision;
//   - the deletion of a guide of the same kind, with its revisions.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "commands/capture/capture_commands.hpp"
#include "commands/library/library_commands.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/vault_keys.hpp"
#include "support/fake_platform.hpp"
#include "util/sha256.hpp"
#include "util/text_bytes.hpp"

namespace {

using namespace zv;

constexpr int kGuides = 100;
constexpr std::size_t kSteps = 30;
constexpr int kStoresPerGuide = 21;  // the guide and its 20 revisions
const model::CaptureScope kFullScreen{model::CaptureScope::FullScreen{"display-1"}};

// An id as the recorder makes them, "cap-" and a UUID, the same for the same `seed`.
std::string capture_id(const std::string& seed) {
    const auto hex = util::sha256_hex(util::text_bytes(seed));
    return "cap-" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-4" + hex.substr(13, 3) + "-8" + hex.substr(17, 3) +
           "-" + hex.substr(20, 12);
}

// The recorded guide `n`, its ids and picture files its own.
model::GuideDocument library_guide(int n) {
    auto guide = bench::recorded_guide(kSteps);
    const std::string prefix = "g" + std::to_string(n) + "-";
    guide.guide_id = prefix + guide.guide_id;
    for (auto& item : guide.items) {
        auto& capture = std::get<model::StepItem>(item.value).captures.front();
        capture.id = capture_id(prefix + capture.id);
        capture.image_file = "images/" + capture.id + ".png";
    }
    return guide;
}

[[noreturn]] void fail(const std::string& what, const std::string& error) {
    std::printf("%s failed: %s\n", what.c_str(), error.c_str());
    std::exit(1);
}

// Stores the guide with its pictures (a few bytes each: only their names matter here) and then
// again until it has its revisions.
void store_with_revisions(const storage::OpenVault& vault, model::GuideDocument guide, const platform::Clock& clock) {
    for (const auto& item : guide.items) {
        const auto& capture = std::get<model::StepItem>(item.value).captures.front();
        if (!storage::store_capture_image(vault, capture.image_file, std::vector<std::uint8_t>{1, 2, 3})) {
            fail("storing a picture", capture.image_file);
        }
    }
    for (int store = 0; store < kStoresPerGuide; ++store) {
        guide.metadata.updated_at = std::to_string(store);
        if (!storage::store_guide(vault, guide, clock)) fail("storing a guide", guide.guide_id);
    }
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "zv_bench_picture_lifetime";
    std::filesystem::remove_all(folder);
    test::FakePlatform fakes;
    fakes.screen.monitor_list = {platform::MonitorArea{{0, 0, 1920, 1080}, true}};
    auto vault = storage::open_vault(folder, false, fakes.protection);
    if (!vault || !storage::initialize_vault_keys(*vault, fakes.protection)) fail("setting up the vault", folder);
    // The rounds delete guides of their own, as many as there are rounds with the warm-up.
    const int deleted = bench::kMinRounds + 1;
    for (int n = 0; n < kGuides + deleted; ++n) store_with_revisions(*vault, library_guide(n), fakes.clock);
    commands::AppState state(fakes.services(), folder.string(), false, std::move(vault).value(), std::nullopt);

    int retakes = 0, saves = 0, deletions = 0;
    const auto figures = bench::measure_sides({
        [&] {
            const auto guide = library_guide(retakes++ % kGuides);
            const auto& step = std::get<model::StepItem>(guide.items.front().value);
            return bench::run_here([&] {
                const auto retaken = commands::retake_step_capture(state, guide.guide_id, step.id,
                                                                   step.captures.front().id, kFullScreen, true);
                if (!retaken) fail("a retake", retaken.error());
            });
        },
        [&] {
            auto guide = commands::get_guide(state, library_guide(kGuides / 2 + saves++ % kGuides).guide_id);
            if (!guide) fail("reading a guide", guide.error());
            return bench::run_here([&] {
                if (auto saved = commands::save_guide(state, *guide); !saved) fail("a save", saved.error());
            });
        },
        [&] {
            const auto guide_id = library_guide(kGuides + deletions++).guide_id;
            return bench::run_here([&] {
                if (auto removed = commands::delete_guide(state, guide_id); !removed)
                    fail("a deletion", removed.error());
            });
        },
    });
    std::filesystem::remove_all(folder);

    std::printf("a library of %d guides of %zu steps, each with %d revisions\n", kGuides, kSteps, kStoresPerGuide - 1);
    bench::print_figure("retake of a step's picture", figures[0]);
    bench::print_figure("save of a guide, dropping its oldest revision", figures[1]);
    bench::print_figure("deletion of a guide and its revisions", figures[2]);
}
