// Importing a 100-step step-recorder archive (a ZIP file holding the recorder's document with 100
// full-HD JPEG screenshots) and a folder of 100 full-HD PNG pictures: reading, decoding, re-encoding
// and storing every picture, then the guide.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "image/image_codec.hpp"
#include "importer/image_folder_import.hpp"
#include "importer/psr_archive_import.hpp"
#include "platform/linux/clock.hpp"
#include "screen_picture.hpp"
#include "support/psr_recording.hpp"
#include "util/zip_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zv;

constexpr std::size_t kPictures = 100;

void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A vault and the input files in a folder of their own, removed afterwards.
class ImportBench {
public:
    explicit ImportBench(const char* name)
        : root_(fs::temp_directory_path() / ("zv-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (const char* dir : {"guides", "captures", "revisions"}) fs::create_directories(root_ / "vault" / dir);
        vault_.emplace(root_ / "vault", false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x42)));
    }
    ~ImportBench() {
        vault_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    const storage::OpenVault& vault() const { return *vault_; }

private:
    fs::path root_;
    std::optional<storage::OpenVault> vault_;
};

void BM_ImportStepRecorderArchive(benchmark::State& state) {
    ImportBench bench("psr");
    std::vector<test::RecordedStepSample> steps;
    for (std::size_t n = 1; n <= kPictures; ++n) {
        steps.push_back({"User left click on \"Button " + std::to_string(n) + " (button)\" in \"Dialog\"",
                         *image::encode_jpeg(bench::screen_picture(static_cast<std::uint32_t>(n)))});
    }
    util::MemoryZipSink bytes;
    util::ZipWriter writer(bytes);
    (void)writer.add("Recording/Problem_20261213_2104.mht", test::recorder_mht(steps));
    (void)writer.finish();
    const fs::path archive = bench.root() / "Problem_20261213_2104.zip";
    write(archive, bytes.bytes);
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;

    const platform::SystemClock clock;
    for (auto _ : state) {
        const auto guide = importer::import_psr_archive(archive, "ja-JP", bench.vault(), clock);
        if (!guide || guide->items.size() != kPictures) state.SkipWithError("import failed");
    }
}

void BM_ImportImageFolder(benchmark::State& state) {
    ImportBench bench("folder");
    fs::create_directories(bench.root() / "pictures");
    for (std::size_t n = 1; n <= kPictures; ++n) {
        write(bench.root() / "pictures" / ("screen_" + std::to_string(1000 + n) + ".png"),
              *image::encode_png(bench::screen_picture(static_cast<std::uint32_t>(n))));
    }
    const platform::SystemClock clock;
    for (auto _ : state) {
        const auto guide =
            importer::import_image_folder(bench.root() / "pictures", "画面", "ja-JP", bench.vault(), clock);
        if (!guide || guide->items.size() != kPictures) state.SkipWithError("import failed");
    }
}

BENCHMARK(BM_ImportStepRecorderArchive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportImageFolder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
