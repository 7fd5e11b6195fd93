// What a capture's annotations cost a picture export, through the application's headless host as the
// window runs it, by this build and, with ZV_BENCH_BEFORE naming an earlier build's bin folder, by
// that build on the same vault:
// - a guide of one 1920 × 1080 screenshot-like step carrying 200 annotations of one kind, each over
//   the whole picture, exported as PNG, for every kind;
// - a small package whose one step carries 600 such magnifiers: its import, then its PNG export with
//   a list_guides sent a second after the export began, and when each is answered; and the same
//   guide stored in the vault as a guide from before the limit would lie there.
// Then, in this process, the worst picture at the limit: 200 annotations of each kind in the shape
// that costs it most, rendered and encoded as PNG (goal: each picture within 2 s); and a picture
// carrying 10,000 redactions, as a guide stored before the limit or a capture with many masks may,
// all of which are drawn.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "exporter/picture/render.hpp"
#include "home_folder.hpp"
#include "host_session.hpp"
#include "image/image_codec.hpp"
#include "model/annotation_limit.hpp"
#include "realistic_screenshot.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"
#include "timed_command.hpp"
#include "util/zip_writer.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::size_t kPerKind = 200;
constexpr std::size_t kPackageMagnifiers = 600;
constexpr double kGoalMs = 2000;
constexpr auto kListAfter = std::chrono::seconds(1);
const model::RectShape kWholePicture{0, 0, bench::kScreenWidth, bench::kScreenHeight};

model::AnnotationItem annotation(std::string kind, model::AnnotationGeometry geometry,
                                 std::optional<double> stroke = std::nullopt,
                                 std::optional<double> font_size = std::nullopt) {
    model::AnnotationItem item;
    item.id = "ann-" + kind;
    item.kind = std::move(kind);
    item.source = "manual";
    item.geometry = std::move(geometry);
    item.style.stroke_width = stroke;
    item.style.font_size = font_size;
    return item;
}

// Each kind over the whole picture, as the editor stores it with its default style.
std::vector<model::AnnotationItem> whole_picture_kinds() {
    const model::LineShape diagonal{{0, 0, bench::kScreenWidth, bench::kScreenHeight}};
    return {annotation("box", {kWholePicture}),
            annotation("arrow", {diagonal}),
            annotation("badge", {model::PointShape{960, 540}}),
            annotation("callout", {kWholePicture}),
            annotation("ellipse", {kWholePicture}),
            annotation("magnifier", {kWholePicture}),
            annotation("spotlight", {kWholePicture}),
            annotation("redact", {kWholePicture})};
}

// Each kind in the shape that costs it most: strokes wider than the picture, the largest badge, and a
// magnifier whose enlargement fills the picture.
std::vector<model::AnnotationItem> costliest_kinds() {
    const model::LineShape diagonal{{0, 0, bench::kScreenWidth, bench::kScreenHeight}};
    return {annotation("box", {kWholePicture}, 2000),
            annotation("arrow", {diagonal}, 2000),
            annotation("badge", {model::PointShape{960, 540}}, std::nullopt, 100),
            annotation("callout", {kWholePicture}, 2000),
            annotation("ellipse", {kWholePicture}, 2000),
            annotation("magnifier", {model::RectShape{0, 0, 1200, 675}}, 2000),
            annotation("spotlight", {kWholePicture}, 2000),
            annotation("redact", {kWholePicture})};
}

model::GuideDocument one_step_guide(std::string id, const model::AnnotationItem& item, std::size_t count) {
    auto guide = bench::recorded_guide(1);
    guide.guide_id = std::move(id);
    auto& capture = std::get<model::StepItem>(guide.items.front().value).captures.front();
    capture.annotations.assign(count, item);
    capture.privacy_findings.clear();
    return guide;
}

// A picture that compresses as far as a screenshot of an empty window does.
std::vector<std::uint8_t> plain_picture() {
    image::RgbaImage image{bench::kScreenWidth, bench::kScreenHeight,
                           std::vector<std::uint8_t>(std::size_t{bench::kScreenWidth} * bench::kScreenHeight * 4, 240)};
    for (std::uint32_t y = 0; y < 40; ++y) {
        for (std::uint32_t x = 0; x < bench::kScreenWidth; ++x) image.pixels[(y * bench::kScreenWidth + x) * 4] = 30;
    }
    return image::encode_png(image).value();
}

fs::path write_package(const fs::path& path, const model::GuideDocument& guide,
                       const std::vector<std::uint8_t>& picture) {
    std::string json;
    model::write_guide_json_pretty(guide, json);
    util::MemoryZipSink archive;
    util::ZipWriter writer(archive);
    const auto& capture = std::get<model::StepItem>(guide.items.front().value).captures.front();
    if (!writer.add("guide.json", std::string_view(json)) || !writer.add(capture.image_file, picture) ||
        !writer.finish()) {
        std::abort();
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.bytes.data()), static_cast<std::streamsize>(archive.bytes.size()));
    return path;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return bench::ms_between(start, std::chrono::steady_clock::now());
}

// The PNG export of the guide with a list_guides sent a second after it began: when each answered.
void export_with_list_after(bench::HostSession& host, const std::string& guide_id, const fs::path& output) {
    const auto token = host.call("issue_privacy_check_token", {{"guideId", guide_id}, {"acknowledgeWarnings", true}});
    const auto start = std::chrono::steady_clock::now();
    host.send("export_guide", {{"guideId", guide_id},
                               {"format", "png"},
                               {"outputPath", output.string()},
                               {"options", {{"includeCheckboxes", false}}},
                               {"privacyCheckToken", token["token"]}});
    std::thread list_sender([&host] {
        std::this_thread::sleep_for(kListAfter);
        host.send("list_guides", nlohmann::json::object());
    });
    const auto exported = host.receive("export_guide");
    const double export_ms = ms_since(start);
    list_sender.join();
    host.receive("list_guides");
    const double list_ms = ms_since(start);
    std::printf("    PNG export answered at %.1f s%s, list_guides (sent at 1 s) at %.1f s\n", export_ms / 1000,
                exported.contains("err") ? (" with: " + exported["err"].get<std::string>()).c_str() : "",
                list_ms / 1000);
}

struct Side {
    std::string label;
    fs::path bin;
};

std::vector<Side> sides() {
    std::vector<Side> all = {{"ours", bench::this_build()}};
    if (const auto before = bench::before_build()) all.push_back({"before", *before});
    return all;
}

void per_kind_exports(bench::BenchHome& home, const fs::path& out) {
    const auto picture = bench::realistic_screenshot_png(0);
    std::vector<std::string> labels;
    std::vector<std::function<bench::Run()>> runs;
    for (const auto& item : whole_picture_kinds()) {
        const auto guide = one_step_guide("guide-200-" + item.kind, item, kPerKind);
        home.store_guide(guide, {picture});
        for (const auto& side : sides()) {
            labels.push_back(std::to_string(kPerKind) + " " + item.kind + ", " + side.label);
            runs.push_back([&home, &out, side, id = guide.guide_id, n = runs.size()] {
                bench::HostSession host(side.bin, home.environment());
                return bench::run_of(bench::export_through_host(host, id, "png", out / ("kind-" + std::to_string(n))));
            });
        }
    }
    const auto figures = bench::measure_sides(runs);
    std::printf("One 1920x1080 step with %zu whole-picture annotations of one kind, exported as PNG\n", kPerKind);
    for (std::size_t i = 0; i < runs.size(); ++i) bench::print_figure(labels[i], figures[i]);
}

void magnifier_package(bench::BenchHome& home, const fs::path& out) {
    const auto guide =
        one_step_guide("guide-600-magnifiers", annotation("magnifier", {kWholePicture}), kPackageMagnifiers);
    const auto picture = plain_picture();
    const auto package = write_package(out / "magnifiers.zvale", guide, picture);
    home.store_guide(guide, {picture});  // as a guide stored before the limit lies in the vault
    std::printf("A package of %.0f KB whose one step carries %zu whole-picture magnifiers\n",
                static_cast<double>(fs::file_size(package)) / 1024, kPackageMagnifiers);
    for (const auto& side : sides()) {
        bench::HostSession host(side.bin, home.environment());
        nlohmann::json imported;
        const auto run = bench::timed_answer(host, "import_zvale_file",
                                             {{"filePath", package.string()}, {"password", ""}}, imported);
        std::printf("  %s: import answered in %.0f ms: %s\n", side.label.c_str(), run.wall_ms,
                    imported.contains("err") ? imported["err"].get<std::string>().c_str() : "imported");
        if (imported.contains("ok")) {
            const auto id = imported["ok"]["guideId"].get<std::string>();
            export_with_list_after(host, id, out / (side.label + "-imported"));
            host.call("delete_guide", {{"guideId", id}});
        }
        std::printf("  %s, the same guide stored in the vault:\n", side.label.c_str());
        export_with_list_after(host, guide.guide_id, out / (side.label + "-stored"));
    }
}

// The capture's picture rendered and encoded as PNG in this process.
std::function<bench::Run()> rendering(const std::vector<std::uint8_t>& stored, const model::CaptureItem& capture) {
    return [&stored, &capture] {
        return bench::run_here([&] {
            auto image = exporter::render_step_image(stored, capture, std::nullopt, {});
            if (!image || !image::encode_png(*image)) std::abort();
        });
    };
}

void worst_at_the_limit() {
    const auto stored = bench::realistic_screenshot_png(1);
    std::vector<model::CaptureItem> captures;
    std::vector<std::string> labels;
    model::CaptureItem mixed;
    for (const auto& item : costliest_kinds()) {
        model::CaptureItem capture;
        capture.image_file = "images/worst.png";
        capture.annotations.assign(model::kMostAnnotationsPerCapture, item);
        captures.push_back(capture);
        labels.push_back(std::to_string(model::kMostAnnotationsPerCapture) + " costliest " + item.kind);
        mixed.annotations.insert(mixed.annotations.end(), model::kMostAnnotationsPerCapture / 8, item);
    }
    captures.push_back(mixed);
    labels.push_back(std::to_string(mixed.annotations.size()) + " costliest, every kind");
    std::vector<std::function<bench::Run()>> runs;
    for (const auto& capture : captures) runs.push_back(rendering(stored, capture));
    const auto figures = bench::measure_sides(runs);
    std::printf("One 1920x1080 picture at the limit of %zu annotations, rendered and encoded as PNG here\n",
                model::kMostAnnotationsPerCapture);
    double worst = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        bench::print_figure(labels[i], figures[i]);
        worst = std::max(worst, figures[i].median_ms);
    }
    std::printf("  %-46s %.1f ms (goal: within %.0f ms, %s)\n", "worst picture", worst, kGoalMs,
                worst <= kGoalMs ? "met" : "not met");
}

// 10,000 redactions over the whole picture, and 10,000 the size of a text field scattered over it.
void many_redactions() {
    constexpr std::size_t kRedactions = 10'000;
    const auto stored = bench::realistic_screenshot_png(2);
    model::CaptureItem whole, scattered;
    whole.annotations.assign(kRedactions, annotation("redact", {kWholePicture}));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-60, bench::kScreenWidth - 60), y(-20, bench::kScreenHeight - 20);
    for (std::size_t i = 0; i < kRedactions; ++i) {
        scattered.annotations.push_back(annotation("redact", {model::RectShape{x(random), y(random), 120, 40}}));
    }
    const auto figures = bench::measure_sides({rendering(stored, whole), rendering(stored, scattered)});
    std::printf("One 1920x1080 picture with %zu redactions, rendered and encoded as PNG here\n", kRedactions);
    bench::print_figure("10000 whole-picture redactions", figures[0]);
    bench::print_figure("10000 scattered 120x40 redactions", figures[1]);
}

}  // namespace

int main() {
    bench::BenchHome home("annotation-cost");
    const fs::path out = home.path() / "out";
    fs::create_directories(out);
    std::printf("%s\n", bench::load_average().c_str());
    per_kind_exports(home, out);
    magnifier_package(home, out);
    worst_at_the_limit();
    many_redactions();
    if (!bench::before_build()) std::printf("(set ZV_BENCH_BEFORE to an earlier build's bin folder for its figures)\n");
    return 0;
}
