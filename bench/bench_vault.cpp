// Cost of the vault's guide work on a large recorded guide (500 steps, 1,000 captures): one store
// (write, encrypt, archive the previous file as a revision, update the index under the lock that
// keeps other processes out), one load (which checks that the file holds the guide asked for), the
// lock alone, and one search over an index of 10,000 guides. Store and load also count the page faults per call: fresh
// memory mappings for the megabyte-sized buffers fault in page by page, which costs most on
// virtual machines.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/library.hpp"
#include "platform/linux/clock.hpp"
#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/library_search.hpp"
#include "storage/vault_files.hpp"
#include "support/sample_guide.hpp"
#include "util/wiping_buffer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zv;

constexpr std::size_t kSteps = 500;
constexpr std::size_t kIndexEntries = 10000;

// A vault with a fixed key in a fresh folder, removed afterwards.
class BenchVault {
public:
    explicit BenchVault(const char* name)
        : root_(fs::temp_directory_path() / ("zv-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (const char* dir : {"guides", "captures", "revisions"}) fs::create_directories(root_ / dir);
        vault_.emplace(root_, false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x42)));
    }
    ~BenchVault() {
        vault_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const storage::OpenVault& vault() const { return *vault_; }

private:
    fs::path root_;
    std::optional<storage::OpenVault> vault_;
};

long page_faults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Page faults per iteration since `start`.
void count_page_faults(benchmark::State& state, long start) {
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(page_faults() - start), benchmark::Counter::kAvgIterations);
}

void BM_StoreGuide(benchmark::State& state) {
    BenchVault bench("store");
    const platform::SystemClock clock;
    const auto guide = fixtures::make_large_guide(kSteps);
    if (!storage::store_guide(bench.vault(), guide, clock)) state.SkipWithError("first store failed");
    const long start = page_faults();
    for (auto _ : state) {
        if (!storage::store_guide(bench.vault(), guide, clock)) state.SkipWithError("store failed");
    }
    count_page_faults(state, start);
}
BENCHMARK(BM_StoreGuide)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadGuide(benchmark::State& state) {
    BenchVault bench("load");
    const auto guide = fixtures::make_large_guide(kSteps);
    if (!storage::store_guide(bench.vault(), guide, platform::SystemClock{})) state.SkipWithError("store failed");
    const long start = page_faults();
    for (auto _ : state) {
        auto loaded = storage::load_guide(bench.vault(), guide.guide_id);
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    count_page_faults(state, start);
}
BENCHMARK(BM_LoadGuide)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What each index update and key set-up adds for the lock that keeps a second process out: taking
// and releasing it, uncontended.
void BM_LockSharedFiles(benchmark::State& state) {
    BenchVault bench("lock");
    for (auto _ : state) {
        auto lock = storage::lock_shared_files(bench.vault().root());
        if (!lock) state.SkipWithError("lock failed");
        benchmark::DoNotOptimize(lock);
    }
}
BENCHMARK(BM_LockSharedFiles)->Unit(benchmark::kMicrosecond);

// 10,000 entries with titles, tags and a few hundred bytes of searchable text each; the query
// matches about one entry in ten.
model::LibraryIndexFile large_index() {
    model::LibraryIndexFile index;
    index.entries.reserve(kIndexEntries);
    for (std::size_t i = 0; i < kIndexEntries; ++i) {
        model::VaultGuideSummary e;
        e.guide_id = "guide-" + std::to_string(100000 + i) + "-4f1c-9a7e-2b3d5e6f7a8b";
        e.title = (i % 10 == 0 ? "経費精算の手順 " : "Customer Portal Setup ") + std::to_string(i);
        e.folder = std::string(model::kGeneralGuideFolder);
        e.tags = {"finance", "tag-" + std::to_string(i % 37)};
        e.created_at = "2026-01-01T00:00:00.000+00:00";
        e.updated_at = "2026-02-" + std::to_string(10 + i % 18) + "T09:00:00.000+00:00";
        e.step_count = i % 40;
        e.searchable_text = e.title + " finance tag Open the portal and sign in with your account " +
                            "設定画面を開き、保存ボタンをクリックします Click Save to apply the new settings " +
                            std::to_string(i);
        index.entries.push_back(std::move(e));
    }
    return index;
}

void BM_SearchLibrary(benchmark::State& state) {
    BenchVault bench("search");
    if (!storage::store_library_index(bench.vault(), large_index())) state.SkipWithError("index store failed");
    for (auto _ : state) {
        auto hits = storage::search_library(bench.vault(), "経費精算");
        if (!hits || hits->size() != kIndexEntries / 10) state.SkipWithError("search failed");
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SearchLibrary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
