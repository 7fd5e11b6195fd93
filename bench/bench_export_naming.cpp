// The naming phase of a multi-file export: a set of 500 screenshot-like pictures (1920 × 1080 PNG)
// re-exported over an earlier set, timed from the moment every file is written until every file has
// its name; only a kill in this span can leave some files old and others new. Set against GNU cp
// copying the same 500 files into a folder (a second copy of every byte), timed as a whole process
// with its start. Each figure is the median of alternating rounds after a shared warm-up.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exporter/output_batch.hpp"
#include "exporter/picture/step_png.hpp"
#include "home_folder.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::size_t kFiles = 500;
constexpr std::uint32_t kDifferentPictures = 100;  // each written five times: their sizes are what counts

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string picture_name(std::size_t i) { return exporter::step_picture_name(i + 1, 1, "png"); }

// One re-export of the set into `folder`: every file written, then the naming phase timed.
bench::Run naming_phase(const fs::path& folder, const std::vector<std::vector<std::uint8_t>>& pictures) {
    auto batch = exporter::OutputBatch::create(folder);
    if (!batch) std::exit(1);
    for (std::size_t i = 0; i < kFiles; ++i) {
        if (!batch->add(folder / picture_name(i), pictures[i % pictures.size()])) std::exit(1);
    }
    const double cpu_before = bench::process_cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    if (!batch->commit()) std::exit(1);
    const double wall = bench::ms_between(start, std::chrono::steady_clock::now());
    return {wall, bench::process_cpu_ms() - cpu_before};
}

}  // namespace

int main() {
    bench::BenchHome home("export-naming");
    const auto pictures = bench::realistic_screenshot_pngs(kDifferentPictures);
    const fs::path set = home.path() / "set";
    const fs::path source = home.path() / "source";
    const fs::path copy = home.path() / "copy";
    fs::create_directories(set);
    fs::create_directories(source);
    double total_bytes = 0;
    for (std::size_t i = 0; i < kFiles; ++i) {
        const auto& picture = pictures[i % pictures.size()];
        write_file(set / picture_name(i), picture);  // the earlier export
        write_file(source / picture_name(i), picture);
        total_bytes += static_cast<double>(picture.size());
    }

    const auto figures = bench::measure_sides({
        [&] { return naming_phase(set, pictures); },
        [&] {
            fs::remove_all(copy);
            return bench::run_whole({"cp", "-R", "--", (source / ".").string(), copy.string()});
        },
    });

    std::printf("Re-export of a set of %zu screenshot-like 1920x1080 pictures (%.1f MB), %ld cores, %s\n", kFiles,
                total_bytes / 1e6, ::sysconf(_SC_NPROCESSORS_ONLN), bench::load_average().c_str());
    bench::print_figure("naming phase, ours", figures[0]);
    bench::print_figure("cp of the same files (a second copy)", figures[1]);
    bench::print_ratio("naming ours/cp", figures[0], figures[1]);
    return 0;
}
