// PDF export of a recorded 100-step guide (one 1920 × 1080 capture per step, with its annotations)
// through the export runner, against ImageMagick's convert turning the same 100 rendered pictures
// into one PDF: the JPEG files the writer embeds, which convert decodes and encodes again as the
// JPEG images of its PDF. Both sides run in alternating rounds after the same warm-up; each
// figure is the best over the rounds. Then the peak memory of a 500-step export, measured in a
// fresh run of this program that does nothing else, with the guide's pictures held in memory as
// the export command holds them.
//
// Debian's ImageMagick policy refuses its "PDF" coder (for the sake of reading PDF through
// Ghostscript); convert writes through the "PDFA" coder instead, the same PDF writer with PDF/A
// metadata added. The policy's resource limits would also push convert's pixel cache (all 100
// pictures at once, 16 bits per sample) onto the disk and then fail; for this run convert gets a
// policy of its own that keeps them in memory, as ImageMagick does without a policy.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "best_time.hpp"
#include "desktop_picture.hpp"
#include "exporter/export_runner.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/render.hpp"
#include "run_program.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 100;
constexpr std::size_t kMemorySteps = 500;
constexpr const char* kMemoryRunFlag = "--export-500-steps";
constexpr const char* kConvertPolicy =
    "<policymap>\n"
    "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"disk\" value=\"8GiB\"/>\n"
    "</policymap>\n";

void write_file(const std::filesystem::path& file, const void* bytes, std::size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(bytes, 1, size, out) != size || std::fclose(out) != 0) std::abort();
}

// The recorded guide with one capture per step, and its pictures.
struct GuideWithPictures {
    model::GuideDocument guide;
    exporter::PictureMap pictures;
};

GuideWithPictures guide_with_pictures(std::size_t steps) {
    GuideWithPictures made{fixtures::make_large_guide(steps), {}};
    const auto png = bench::screenshot_png();
    for (auto& item : made.guide.items) {
        auto& step = std::get<model::StepItem>(item.value);
        step.captures.resize(1);
        made.pictures[step.captures[0].image_file] = png;
    }
    return made;
}

std::uint64_t export_pdf(const GuideWithPictures& input, const std::string& output) {
    const auto& guide = input.guide;
    const auto result = exporter::run_export(guide, input.pictures, "pdf", output, {}, "t",
                                             exporter::PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
    if (!result) std::abort();
    return result->file_size_bytes;
}

int export_500_steps(const std::filesystem::path& folder) {
    const auto input = guide_with_pictures(kMemorySteps);
    const auto size = export_pdf(input, (folder / "memory.pdf").string());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("PDF export, %zu steps: peak resident memory %.0f MB (the guide's pictures held: %.0f MB), file %.1f MB\n",
                kMemorySteps, static_cast<double>(usage.ru_maxrss) / 1024,
                static_cast<double>(input.pictures.size() * input.pictures.begin()->second.size()) / 1e6,
                static_cast<double>(size) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = std::filesystem::temp_directory_path() / ("zv-bench-pdf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    if (argc > 1 && std::strcmp(argv[1], kMemoryRunFlag) == 0) {
        const int status = export_500_steps(folder);
        std::filesystem::remove_all(folder);
        return status;
    }

    const auto input = guide_with_pictures(kSteps);
    std::vector<std::string> convert = {"/usr/bin/convert"};
    std::size_t index = 0;
    exporter::for_each_exported_capture(input.guide.items, [&](const model::CaptureItem& capture) {
        const auto image = exporter::render_step_image(input.pictures.at(capture.image_file), capture,
                                                       input.guide.metadata.brand_color);
        const auto jpeg = image ? exporter::encode_jpeg(*image) : unexpected(std::string());
        if (!jpeg) std::abort();
        const auto file = folder / ("picture-" + std::to_string(++index) + ".jpg");
        write_file(file, jpeg->data(), jpeg->size());
        convert.push_back(file.string());
    });
    write_file(folder / "policy.xml", kConvertPolicy, std::strlen(kConvertPolicy));
    ::setenv("MAGICK_CONFIGURE_PATH", folder.c_str(), 1);
    const auto peer_output = folder / "convert.pdf";
    convert.push_back("PDFA:" + peer_output.string());
    const auto our_output = (folder / "ours.pdf").string();

    std::uint64_t our_bytes = 0;
    const std::vector<std::function<void()>> sides = {
        [&] { our_bytes = export_pdf(input, our_output); },
        [&] {
            if (!bench::run_program(convert).ok) std::abort();
        },
    };
    const auto best = bench::best_ms_each(sides, 3, 1);
    std::printf("PDF export, %zu steps with a 1920x1080 picture each: %.0f ms, file %.1f MB\n", kSteps, best[0],
                static_cast<double>(our_bytes) / 1e6);
    std::printf("  convert, the same %zu rendered pictures into one PDF: %.0f ms, file %.1f MB\n", index, best[1],
                static_cast<double>(std::filesystem::file_size(peer_output)) / 1e6);
    std::printf("  ratio %.2f (goal: under 0.5)\n", best[0] / best[1]);
    std::filesystem::remove_all(folder);
    std::fflush(stdout);

    if (!bench::run_program({"/proc/self/exe", kMemoryRunFlag}).ok) return 1;
    return 0;
}
