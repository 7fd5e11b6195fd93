// Cost of the vault's guide work on a large recorded guide (500 steps, 1,000 captures), in this
// process, in alternating rounds: one store (write, encrypt, archive the previous file as a
// revision, update the index under the lock that keeps other processes out), one load (which checks
// that the file holds the guide asked for), the lock alone, and one search over an index of 10,000
// guides. Store and load also count the page faults per call: fresh memory mappings for the
// megabyte-sized buffers fault in page by page, which costs most on virtual machines.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/library.hpp"
#include "platform/linux/clock.hpp"
#include "side_by_side.hpp"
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
constexpr int kRounds = 9;
constexpr int kCallsPerRound = 5;
constexpr int kLocksPerRound = 1000;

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

// Calls of `work` in this process, counting the page faults they take.
struct FaultCount {
    long faults = 0;
    long calls = 0;
    double per_call() const { return calls ? static_cast<double>(faults) / static_cast<double>(calls) : 0; }
};

std::function<bench::Run()> calls(const std::function<void()>& work, int repeats, FaultCount* count = nullptr) {
    return [work, repeats, count] {
        const long before = page_faults();
        const bench::Run run = bench::run_here(work, repeats);
        if (count) {
            count->faults += page_faults() - before;
            count->calls += repeats;
        }
        return run;
    };
}

void must(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "vault benchmark: %s failed\n", what);
    std::exit(1);
}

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

}  // namespace

int main() {
    BenchVault store_vault("store");
    BenchVault load_vault("load");
    BenchVault lock_vault("lock");
    BenchVault search_vault("search");
    const platform::SystemClock clock;
    const auto guide = fixtures::make_large_guide(kSteps);
    must(storage::store_guide(store_vault.vault(), guide, clock).has_value(), "the first store");
    must(storage::store_guide(load_vault.vault(), guide, clock).has_value(), "the store to load from");
    must(storage::store_library_index(search_vault.vault(), large_index()).has_value(), "the index store");

    FaultCount store_faults;
    FaultCount load_faults;
    const auto figures = bench::measure_sides(
        {calls([&] { must(storage::store_guide(store_vault.vault(), guide, clock).has_value(), "store"); },
               kCallsPerRound, &store_faults),
         calls(
             [&] {
                 auto loaded = storage::load_guide(load_vault.vault(), guide.guide_id);
                 must(loaded.has_value(), "load");
                 benchmark::DoNotOptimize(loaded);
             },
             kCallsPerRound, &load_faults),
         // What each index update and key set-up adds for the lock: taking and releasing it, uncontended.
         calls(
             [&] {
                 for (int i = 0; i < kLocksPerRound; ++i) {
                     auto lock = storage::lock_shared_files(lock_vault.vault().root());
                     must(lock.has_value(), "lock");
                     benchmark::DoNotOptimize(lock);
                 }
             },
             1),
         calls(
             [&] {
                 auto hits = storage::search_library(search_vault.vault(), "経費精算");
                 must(hits && hits->size() == kIndexEntries / 10, "search");
                 benchmark::DoNotOptimize(hits);
             },
             kCallsPerRound)},
        kRounds);

    std::printf("guide of %zu steps; index of %zu guides; one call each, in this process (no peer)\n", kSteps,
                kIndexEntries);
    bench::print_figure("store guide", figures[0]);
    std::printf("    %.1f page faults per store\n", store_faults.per_call());
    bench::print_figure("load guide", figures[1]);
    std::printf("    %.1f page faults per load\n", load_faults.per_call());
    bench::print_figure("lock shared files, 1,000 times", figures[2]);
    bench::print_figure("search library", figures[3]);
    return 0;
}
