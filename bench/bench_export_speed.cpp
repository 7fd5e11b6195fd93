// Exports of a recorded 100-step guide (one 1920 × 1080 screenshot-like picture per step, with its
// annotations) through the application's headless host, the way the window runs them: the host
// loads the guide and its pictures from its vault and writes the file. Timed is the export command
// alone, with the CPU time the host used during it, which shows how many cores the export kept
// busy. Set against:
// - img2pdf (Debian's img2pdf), which wraps the 100 rendered JPEG pictures that our PDF embeds into
//   a PDF without decoding them, and ImageMagick's convert, which decodes and encodes them again;
// - with ZV_BENCH_BEFORE naming an earlier build's bin folder, that build's host on the same vault
//   (PDF, HTML and DOCX), for the speed-up.
// Every side is a fresh process each round; the rounds take turns between the sides, and each
// figure is the best round.
//
// Debian's ImageMagick policy refuses its "PDF" coder; convert writes through the "PDFA" coder
// instead (the same writer with PDF/A metadata), under a policy of its own that keeps its pixel
// cache in memory, as ImageMagick does without a policy.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "exporter/exported_captures.hpp"
#include "exporter/picture/render.hpp"
#include "home_folder.hpp"
#include "host_session.hpp"
#include "realistic_screenshot.hpp"
#include "run_program.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::size_t kSteps = 100;
constexpr std::uint32_t kPictureVariants = 10;
constexpr int kRounds = 3;
constexpr const char* kConvertPolicy =
    "<policymap>\n"
    "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"disk\" value=\"8GiB\"/>\n"
    "</policymap>\n";

void write_file(const fs::path& file, const void* bytes, std::size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(bytes, 1, size, out) != size || std::fclose(out) != 0) std::abort();
}

// A recorded guide: one capture per step.
model::GuideDocument recorded_guide(std::size_t steps) {
    auto guide = fixtures::make_large_guide(steps);
    for (auto& item : guide.items) std::get<model::StepItem>(item.value).captures.resize(1);
    return guide;
}

struct Side {
    std::string name;
    std::function<bench::TimedExport()> run;
    bench::TimedExport best{1e300, 0, 0};
};

double elapsed_ms(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    bench::BenchHome home("export-speed");
    const auto guide = recorded_guide(kSteps);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (std::uint32_t v = 0; v < kPictureVariants; ++v) pictures.push_back(bench::realistic_screenshot_png(v));
    home.store_guide(guide, pictures);
    const fs::path out = home.path() / "out";
    fs::create_directories(out);

    // The peers' input: the pictures our PDF embeds, rendered and encoded as it encodes them.
    std::vector<std::string> jpegs;
    std::size_t index = 0;
    exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& capture) {
        const auto& stored = pictures[index % pictures.size()];
        const auto image = exporter::render_step_image(stored, capture, guide.metadata.brand_color, {});
        const auto jpeg = image ? exporter::encode_jpeg(*image) : unexpected(std::string());
        if (!jpeg) std::abort();
        jpegs.push_back((out / ("picture-" + std::to_string(++index) + ".jpg")).string());
        write_file(jpegs.back(), jpeg->data(), jpeg->size());
    });
    write_file(home.path() / "policy.xml", kConvertPolicy, std::strlen(kConvertPolicy));
    std::vector<std::string> img2pdf = {"img2pdf", "-o", (out / "img2pdf.pdf").string()};
    img2pdf.insert(img2pdf.end(), jpegs.begin(), jpegs.end());
    std::vector<std::string> convert = {"/usr/bin/convert"};
    convert.insert(convert.end(), jpegs.begin(), jpegs.end());
    convert.push_back("PDFA:" + (out / "convert.pdf").string());
    const std::vector<std::string> convert_environment = {"MAGICK_CONFIGURE_PATH=" + home.path().string()};

    const auto program = [](std::vector<std::string> args, std::vector<std::string> environment, fs::path file) {
        return [args, environment, file] {
            bench::TimedExport timed;
            timed.wall_ms = elapsed_ms([&] {
                if (!bench::run_program(args, environment).ok) std::abort();
            });
            timed.bytes = fs::file_size(file);
            return timed;
        };
    };
    const auto host_export = [&](fs::path bin, std::string format) {
        return [&home, &guide, &out, bin, format] {
            bench::HostSession host(bin, home.environment());
            return bench::export_through_host(host, guide.guide_id, format, out / ("guide." + format));
        };
    };
    std::vector<Side> sides = {
        {"PDF", host_export(bench::this_build(), "pdf")},
        {"img2pdf", program(img2pdf, {}, out / "img2pdf.pdf")},
        {"convert", program(convert, convert_environment, out / "convert.pdf")},
        {"HTML", host_export(bench::this_build(), "html")},
        {"DOCX", host_export(bench::this_build(), "docx")},
    };
    const auto before = bench::before_build();
    if (before) {
        for (const char* format : {"pdf", "html", "docx"}) {
            sides.push_back({std::string("before ") + format, host_export(*before, format)});
        }
    }

    for (auto& side : sides) side.run();  // the shared warm-up
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            auto& side = sides[(static_cast<std::size_t>(round) + k) % sides.size()];
            const auto timed = side.run();
            if (timed.wall_ms < side.best.wall_ms) side.best = timed;
        }
    }

    const auto& best = [&](std::string_view name) -> const bench::TimedExport& {
        return std::find_if(sides.begin(), sides.end(), [&](const Side& s) { return s.name == name; })->best;
    };
    const auto show = [&](const char* label, const bench::TimedExport& t) {
        std::printf("  %-44s %7.0f ms, %4.2f cores busy, file %6.1f MB\n", label, t.wall_ms,
                    t.cpu_ms > 0 ? t.cpu_ms / t.wall_ms : 0.0, static_cast<double>(t.bytes) / 1e6);
    };
    std::printf(
        "Exports of a recorded %zu-step guide, 1920x1080 screenshot-like pictures, %ld cores, best of %d "
        "(%s)\n",
        kSteps, ::sysconf(_SC_NPROCESSORS_ONLN), kRounds, bench::load_average().c_str());
    show("PDF, ours", best("PDF"));
    show("img2pdf, the same pictures as JPEG files", best("img2pdf"));
    show("ImageMagick convert, the same JPEG files", best("convert"));
    std::printf("  PDF ours/img2pdf %.2f (goal: under 1.5), ours/convert %.2f\n",
                best("PDF").wall_ms / best("img2pdf").wall_ms, best("PDF").wall_ms / best("convert").wall_ms);
    show("HTML, ours", best("HTML"));
    show("DOCX, ours", best("DOCX"));
    if (before) {
        show("PDF, before", best("before pdf"));
        show("HTML, before", best("before html"));
        show("DOCX, before", best("before docx"));
        std::printf("  speed-up over before: PDF %.2fx, HTML %.2fx, DOCX %.2fx (goal for HTML and DOCX: at least 4x)\n",
                    best("before pdf").wall_ms / best("PDF").wall_ms,
                    best("before html").wall_ms / best("HTML").wall_ms,
                    best("before docx").wall_ms / best("DOCX").wall_ms);
    } else {
        std::printf("  (set ZV_BENCH_BEFORE to an earlier build's bin folder for the speed-up over it)\n");
    }
    return 0;
}
