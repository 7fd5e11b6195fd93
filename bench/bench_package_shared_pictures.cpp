// Shared packages of guides whose captures share picture files, exported through the application's
// headless host as the window runs them, by this build and, with ZV_BENCH_BEFORE naming an earlier
// build's bin folder, by that build on the same vault:
// - a recorded 100-step guide (a different 1920 × 1080 screenshot-like picture per step) with its
//   first step duplicated as the editor duplicates one: the copy names the original's picture;
// - a 100-step guide whose steps share 10 such pictures.
// Each export is followed by an import of the package, which tells whether every capture of the
// copy shows a picture. An export that fails is timed to its answer and its message printed.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"
#include "timed_command.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::uint32_t kSteps = 100;
constexpr std::uint32_t kSharedPictures = 10;

model::GuideDocument with_first_step_duplicated(model::GuideDocument guide) {
    auto copy = std::get<model::StepItem>(guide.items.front().value);
    copy.id += "-copy";
    for (auto& capture : copy.captures) capture.id += "-copy";
    guide.items.insert(guide.items.begin() + 1, model::GuideItem{copy});
    return guide;
}

model::GuideDocument sharing_pictures(model::GuideDocument guide) {
    guide.guide_id = "guide-sharing-pictures";
    std::uint32_t step = 0;
    for (auto& item : guide.items) {
        auto& capture = std::get<model::StepItem>(item.value).captures.front();
        capture.image_file = "images/shared-" + std::to_string(step++ % kSharedPictures) + ".png";
    }
    return guide;
}

struct Case {
    std::string label;
    model::GuideDocument guide;
};

struct Side {
    std::string label;
    fs::path bin;
    const Case* guide_case;
    bench::ExportAttempt last;  // of the last round
};

// How many captures of the steps of the imported copy of `package` show a stored picture, of how
// many; the package's refusal when it does not import.
std::string imported_pictures(bench::HostSession& host, const fs::path& package) {
    const auto imported = host.answer("import_zvale_file", {{"filePath", package.string()}, {"password", ""}});
    if (imported.contains("err")) return "not imported: " + imported["err"].get<std::string>();
    const auto guide_id = imported["ok"]["guideId"].get<std::string>();
    const auto guide = host.call("get_guide", {{"guideId", guide_id}});
    std::size_t captures = 0;
    std::size_t shown = 0;
    for (const auto& item : guide["items"]) {
        for (const auto& capture : item.value("captures", nlohmann::json::array())) {
            ++captures;
            const auto picture =
                host.answer("get_capture_image_data_url", {{"imageFile", capture["imageFile"].get<std::string>()}});
            if (picture.contains("ok")) ++shown;
        }
    }
    host.call("delete_guide", {{"guideId", guide_id}});
    return "imported, " + std::to_string(shown) + " of " + std::to_string(captures) + " captures show a picture";
}

}  // namespace

int main() {
    bench::BenchHome home("package-shared-pictures");
    const fs::path out = home.path() / "out";
    fs::create_directories(out);
    const std::vector<Case> cases = {
        {"duplicated step", with_first_step_duplicated(bench::recorded_guide(kSteps))},
        {"100 steps, 10 pictures", sharing_pictures(bench::recorded_guide(kSteps))},
    };
    home.store_guide(cases[0].guide, bench::realistic_screenshot_pngs(kSteps));
    home.store_guide(cases[1].guide, bench::realistic_screenshot_pngs(kSharedPictures));

    std::vector<Side> sides;
    for (const auto& guide_case : cases) {
        sides.push_back({guide_case.label + ", ours", bench::this_build(), &guide_case, {}});
        if (const auto before = bench::before_build()) {
            sides.push_back({guide_case.label + ", before", *before, &guide_case, {}});
        }
    }
    std::vector<std::function<bench::Run()>> runs;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        runs.push_back([&sides, &home, &out, i] {
            auto& side = sides[i];
            bench::HostSession host(side.bin, home.environment());
            side.last =
                bench::attempt_export_through_host(host, side.guide_case->guide.guide_id, "zvale",
                                                   out / (std::to_string(i) + ".zvale"), {{"encryptZvale", false}});
            return bench::run_of(side.last.timed);
        });
    }
    const auto figures = bench::measure_sides(runs);

    std::printf("Shared packages of guides whose steps share pictures (1920x1080 screenshot-like), plain\n");
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const auto& side = sides[i];
        bench::print_figure(side.label, figures[i]);
        if (!side.last.error.empty()) {
            std::printf("    failed: %s\n", side.last.error.c_str());
            continue;
        }
        bench::HostSession host(bench::this_build(), home.environment());
        std::printf("    %.1f MB, %s\n", static_cast<double>(side.last.timed.bytes) / 1e6,
                    imported_pictures(host, out / (std::to_string(i) + ".zvale")).c_str());
    }
    if (!bench::before_build()) {
        std::printf("  (set ZV_BENCH_BEFORE to an earlier build's bin folder for its figures)\n");
    }
    return 0;
}
