// Importing a shared package of a 100-step recorded guide (200 captures of 1920×1080 pictures),
// plain and encrypted: reading and decrypting every entry, storing each picture and the guide.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/image_codec.hpp"
#include "importer/shared_package.hpp"
#include "model/capture_walk.hpp"
#include "platform/linux/clock.hpp"
#include "screen_picture.hpp"
#include "support/sample_guide.hpp"
#include "util/zip_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zv;

constexpr std::size_t kSteps = 100;

class PackageBench {
public:
    explicit PackageBench(const char* name, const util::WipingBuffer* password)
        : root_(fs::temp_directory_path() /
                ("zv-bench-package-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (const char* dir : {"guides", "captures", "revisions"}) fs::create_directories(root_ / "vault" / dir);
        vault_.emplace(root_ / "vault", false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x42)));

        const auto guide = fixtures::make_large_guide(kSteps);
        const auto picture = *image::encode_png(bench::screen_picture());
        util::MemoryZipSink archive;
        util::ZipWriter writer(archive, password);
        std::string json;
        model::write_guide_json_pretty(guide, json);
        (void)writer.add("guide.json", std::string_view(json));
        model::for_each_capture(guide.items,
                                [&](const model::CaptureItem& c) { (void)writer.add(c.image_file, picture); });
        (void)writer.finish();
        const auto& bytes = archive.bytes;
        std::ofstream(package(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~PackageBench() {
        vault_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path package() const { return root_ / "package.zvale"; }
    const storage::OpenVault& vault() const { return *vault_; }

private:
    fs::path root_;
    std::optional<storage::OpenVault> vault_;
};

void run_import(benchmark::State& state, const char* name, std::optional<util::WipingBuffer> password) {
    PackageBench bench(name, password ? &*password : nullptr);
    const platform::SystemClock clock;
    for (auto _ : state) {
        if (!importer::import_shared_package(bench.package(), password, bench.vault(), clock)) {
            state.SkipWithError("import failed");
        }
    }
}

void BM_ImportPackagePlain(benchmark::State& state) { run_import(state, "plain", std::nullopt); }
void BM_ImportPackageEncrypted(benchmark::State& state) {
    run_import(state, "encrypted", util::WipingBuffer::from_text("correct horse"));
}
BENCHMARK(BM_ImportPackagePlain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportPackageEncrypted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
