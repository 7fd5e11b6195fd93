// What keeping pictures for as long as something names them costs, on a library of 100 recorded
// guides of 30 steps, each with its 20 revisions: the commands that decide which pictures go, timed
// in this process with the application's own state on fake platform services, in alternating rounds:
//   - a retake of a step's picture from a 1920 × 1080 screen (its capture and encoding included);
//   - a save of an unchanged guide, which drops its oldest revision;
//   - the deletion of a guide of the same kind, with its revisions.
// Then the disk the library gains over 200 retakes of screenshot-like pictures in one run of the
// program, and what it keeps of that once the vault is opened again: retakes of each guide's first
// step in turn, and 200 retakes of one step. Last, through the headless host of this build and,
// with ZV_BENCH_BEFORE naming an earlier build's bin folder, of that build: the disk a vault gains
// from 20 full-screen screenshots of a screenshot-like desktop that no guide names, in the run and
// after the next start. Runs itself on a private display.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "commands/capture/capture_commands.hpp"
#include "commands/library/library_commands.hpp"
#include "desktop_background.hpp"
#include "home_folder.hpp"
#include "host_session.hpp"
#include "private_display.hpp"
#include "realistic_screenshot.hpp"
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
constexpr int kRetakesInOneRun = 200;
constexpr std::uint32_t kScreenVariants = 4;
constexpr std::uint32_t kUnusedScreenshots = 20;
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

// Retakes `guide`'s first step in `state`.
void retake_first_step(commands::AppState& state, const model::GuideDocument& guide) {
    const auto& step = std::get<model::StepItem>(guide.items.front().value);
    const auto retaken =
        commands::retake_step_capture(state, guide.guide_id, step.id, step.captures.front().id, kFullScreen, true);
    if (!retaken) fail("a retake", retaken.error());
}

// A 1920 × 1080 screen that shows screenshot-like pictures, the next one at each copy.
class ScreenshotScreen final : public platform::ScreenSource {
public:
    ScreenshotScreen() {
        for (std::uint32_t variant = 0; variant < kScreenVariants; ++variant) {
            const auto picture = bench::realistic_screenshot(variant);
            auto& shown = screens_.emplace_back(platform::ScreenPixels{picture.width, picture.height, {}});
            for (std::size_t at = 0; at < picture.pixels.size(); at += 4) {
                const auto* rgba = &picture.pixels[at];
                shown.bgrx.insert(shown.bgrx.end(), {rgba[2], rgba[1], rgba[0], 0});
            }
        }
    }
    std::optional<int> horizontal_dpi() const override { return std::nullopt; }
    std::vector<std::optional<platform::MonitorArea>> monitors() const override {
        return {platform::MonitorArea{{0, 0, bench::kScreenWidth, bench::kScreenHeight}, true}};
    }
    std::optional<platform::ScreenArea> window_area(std::uint64_t) const override { return std::nullopt; }
    Result<platform::ScreenPixels, platform::ScreenCopyError> copy_area(std::int32_t, std::int32_t, std::uint32_t,
                                                                        std::uint32_t) const override {
        return screens_[copies_++ % screens_.size()];
    }

private:
    std::vector<platform::ScreenPixels> screens_;
    mutable std::size_t copies_ = 0;
};

// The bytes of the vault's files and the number of its pictures.
struct Disk {
    std::intmax_t bytes = 0;
    std::intmax_t pictures = 0;
    Disk operator-(const Disk& other) const { return {bytes - other.bytes, pictures - other.pictures}; }
};

Disk disk_of(const std::filesystem::path& vault) {
    Disk disk;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(vault)) {
        if (!entry.is_regular_file()) continue;
        disk.bytes += static_cast<std::intmax_t>(entry.file_size());
        disk.pictures += entry.path().parent_path().filename() == "captures";
    }
    return disk;
}

// What the vault in `folder` gains over one run of the program that retakes the first step of the
// guides `retaken` names for each retake, and what it keeps of that after the next opening.
std::pair<Disk, Disk> disk_over_retakes(const std::filesystem::path& folder, test::FakePlatform& fakes,
                                        const std::function<int(int)>& retaken) {
    ScreenshotScreen screen;
    auto services = fakes.services();
    const commands::PlatformServices showing_screenshots{
        services.registry,  services.environment,    services.data_protection,
        services.processes, services.clock,          screen,
        services.input,     services.windows,        services.accessibility,
        services.clipboard, services.media,          services.ocr,
        services.wheel,     services.preview_border, services.region_overlay};
    auto vault = storage::open_vault(folder, false, fakes.protection);
    if (!vault) fail("opening the vault", folder);
    const Disk start = disk_of(folder);
    Disk run;
    {
        commands::AppState state(showing_screenshots, folder.string(), false, std::move(vault).value(), std::nullopt);
        for (int retake = 0; retake < kRetakesInOneRun; ++retake)
            retake_first_step(state, library_guide(retaken(retake)));
        run = disk_of(folder);
    }
    if (!storage::open_vault(folder, false, fakes.protection)) fail("opening the vault again", folder);
    return {run - start, disk_of(folder) - start};
}

void print_disk(const char* label, const std::pair<Disk, Disk>& gained) {
    const auto& [run, reopened] = gained;
    std::printf("  %-46s %8.1f MB, %4jd pictures in the run; %8.1f MB, %4jd pictures after the next opening\n", label,
                static_cast<double>(run.bytes) / 1e6, run.pictures, static_cast<double>(reopened.bytes) / 1e6,
                reopened.pictures);
    std::fflush(stdout);
}

// What a fresh vault gains from a run of the host of `bin` that takes full-screen screenshots and
// adds none to a guide, in the run and after the next start of the host has opened the vault; with
// the time from that start to its first answer.
std::pair<Disk, Disk> disk_over_unused_screenshots(const std::filesystem::path& bin,
                                                   bench::DesktopBackground& desktop) {
    bench::BenchHome home("unused-screenshots");
    const auto folder = home.vault().root();
    const Disk start = disk_of(folder);
    Disk run;
    {
        bench::HostSession host(bin, home.environment());
        for (std::uint32_t shot = 0; shot < kUnusedScreenshots; ++shot) {
            desktop.show(shot);
            host.call("capture_single_screenshot", {{"scope", {{"kind", "full_screen"}, {"displayId", "display-1"}}}});
        }
        run = disk_of(folder) - start;
    }
    {
        const auto started = std::chrono::steady_clock::now();
        bench::HostSession next(bin, home.environment());
        next.call("list_guides", nlohmann::json::object());
        std::printf("  next start to its first answer: %.0f ms\n",
                    bench::ms_between(started, std::chrono::steady_clock::now()));
    }
    return {run, disk_of(folder) - start};
}

int run() {
    const auto folder = std::filesystem::temp_directory_path() / "zv_bench_picture_lifetime";
    std::filesystem::remove_all(folder);
    test::FakePlatform fakes;
    fakes.screen.monitor_list = {platform::MonitorArea{{0, 0, 1920, 1080}, true}};
    // Each store in a millisecond of its own, as a user's are: its revision is named after the time.
    fakes.clock.step_after_read = std::chrono::milliseconds(1);
    auto vault = storage::open_vault(folder, false, fakes.protection);
    if (!vault || !storage::initialize_vault_keys(*vault, fakes.protection)) fail("setting up the vault", folder);
    // The rounds delete guides of their own, as many as there are rounds with the warm-up.
    const int deleted = bench::kMinRounds + 1;
    for (int n = 0; n < kGuides + deleted; ++n) store_with_revisions(*vault, library_guide(n), fakes.clock);
    std::optional<commands::AppState> state;
    state.emplace(fakes.services(), folder.string(), false, std::move(vault).value(), std::nullopt);

    int retakes = 0, saves = 0, deletions = 0;
    const auto figures = bench::measure_sides({
        [&] {
            const auto guide = library_guide(retakes++ % kGuides);
            return bench::run_here([&] { retake_first_step(*state, guide); });
        },
        [&] {
            auto guide = commands::get_guide(*state, library_guide(kGuides / 2 + saves++ % kGuides).guide_id);
            if (!guide) fail("reading a guide", guide.error());
            return bench::run_here([&] {
                if (auto saved = commands::save_guide(*state, *guide); !saved) fail("a save", saved.error());
            });
        },
        [&] {
            const auto guide_id = library_guide(kGuides + deletions++).guide_id;
            return bench::run_here([&] {
                if (auto removed = commands::delete_guide(*state, guide_id); !removed)
                    fail("a deletion", removed.error());
            });
        },
    });
    state.reset();  // the end of the program's run

    std::printf("a library of %d guides of %zu steps, each with %d revisions\n", kGuides, kSteps, kStoresPerGuide - 1);
    bench::print_figure("retake of a step's picture", figures[0]);
    bench::print_figure("save of a guide, dropping its oldest revision", figures[1]);
    bench::print_figure("deletion of a guide and its revisions", figures[2]);
    std::printf("disk gained over %d retakes of 1920 x 1080 screenshots in one run\n", kRetakesInOneRun);
    print_disk("each guide's first step in turn", disk_over_retakes(folder, fakes, [](int n) { return n % kGuides; }));
    print_disk("one step of one guide", disk_over_retakes(folder, fakes, [](int) { return 0; }));
    std::filesystem::remove_all(folder);

    std::printf("disk gained from %u full-screen screenshots no guide names, through the host\n", kUnusedScreenshots);
    bench::DesktopBackground desktop;
    print_disk("this build", disk_over_unused_screenshots(bench::this_build(), desktop));
    if (const auto before = bench::before_build()) {
        print_disk("before", disk_over_unused_screenshots(*before, desktop));
    }
    return 0;
}

}  // namespace

int main(int, char** argv) { return bench::on_private_display(argv, run); }
