// A process storing a guide over and over is killed at random moments; every time, the vault must
// still open and hold one whole stored version of the guide, a readable index and readable revisions.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/revision_archive.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_data_protection.hpp"
#include "support/sample_guide.hpp"
#include "storage/vault_keys.hpp"
#include "temp_folder.hpp"

namespace zv::storage {
namespace {

constexpr int kKills = 200;

// Version n differs in its update time and its length, so that a torn write could not pass.
model::GuideDocument version(const model::GuideDocument& base, std::uint64_t n) {
    auto g = base;
    g.metadata.updated_at = std::to_string(n);
    g.items.resize(base.items.size() - n % 3);
    return g;
}

// The run of the `run`-th storing process: its own versions and its own hour on the clock.
[[noreturn]] void store_forever(const std::filesystem::path& root, const model::GuideDocument& base, int run) {
    test::FakeDataProtection protection;
    auto vault = open_vault(root, false, protection);
    if (!vault || !vault->has_master_key()) ::_exit(2);
    test::FakeClock clock;
    clock.current += std::chrono::hours(run);
    clock.step_after_read = std::chrono::milliseconds(1);
    for (auto n = static_cast<std::uint64_t>(run) * 1000000;; ++n) {
        if (!store_guide(*vault, version(base, n), clock)) ::_exit(3);
    }
}

class GuideCrashTest : public TempFolderTest {};

TEST_F(GuideCrashTest, KilledStoresLeaveAWholeVersion) {
    const auto root = dir_ / "vault";
    const auto base = fixtures::make_large_guide(3);
    test::FakeDataProtection protection;
    {
        auto vault = open_vault(root, false, protection);
        ASSERT_TRUE(vault);
        ASSERT_TRUE(initialize_vault_keys(*vault, protection));
        ASSERT_TRUE(store_guide(*vault, version(base, 0), test::FakeClock{}));
    }

    // Kills after which the guide had moved on: the runs must really have been storing.
    int runs_that_stored = 0;
    std::string last_seen = "0";
    std::mt19937 random(20260301);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) store_forever(root, base, kill + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the storing process stopped by itself: " << WEXITSTATUS(status);

        auto vault = open_vault(root, false, protection);
        ASSERT_TRUE(vault);
        const auto loaded = load_guide(*vault, base.guide_id);
        ASSERT_TRUE(loaded) << "after kill " << kill << ": " << loaded.error().detail;
        EXPECT_EQ(*loaded, version(base, std::stoull(loaded->metadata.updated_at))) << "after kill " << kill;
        ASSERT_TRUE(load_library_index(*vault)) << "after kill " << kill;
        runs_that_stored += loaded->metadata.updated_at != last_seen;
        last_seen = loaded->metadata.updated_at;

        // Killed before its first archive, a run may leave no revisions folder.
        const auto dir = root / "revisions" / base.guide_id;
        const auto files = std::filesystem::exists(dir) ? *list_revision_files(dir) : std::vector<std::filesystem::path>{};
        const auto rows = collect_guide_revisions(*vault, base.guide_id);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), files.size()) << "a revision is unreadable after kill " << kill;
    }
    EXPECT_GT(runs_that_stored, kKills / 4) << "too few runs got a store done before their kill";
}

}  // namespace
}  // namespace zv::storage
