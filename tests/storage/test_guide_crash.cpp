// A process storing a guide over and over is killed at random moments; every time, the vault must
// still open and hold one whole stored version of the guide, an index whose entry is that version's,
// readable revisions and no leftover of the dead process.
//
// The storing process reports each finished store with one byte on a pipe. Each kill waits for a
// random number of finished stores and then a random part of one store's measured duration, so the
// kills fall inside or between stores however fast the machine is.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_keys.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_data_protection.hpp"
#include "support/sample_guide.hpp"
#include "temp_folder.hpp"
#include "util/file_descriptor.hpp"

namespace zv::storage {
namespace {

constexpr int kKills = 200;
// Each run waits for 0 to this many finished stores before its kill.
constexpr int kMostStoresBeforeKill = 1;
// The versions of run r are r * kRunVersions onwards.
constexpr std::uint64_t kRunVersions = 1000000;
constexpr int kTimedStores = 5;

// Version n differs in its update time and its length, so that a torn write could not pass.
model::GuideDocument version(const model::GuideDocument& base, std::uint64_t n) {
    auto g = base;
    g.metadata.updated_at = std::to_string(n);
    g.items.resize(base.items.size() - n % 3);
    return g;
}

void report_progress(int fd) {
    const char byte = 1;
    while (::write(fd, &byte, 1) != 1) {
        if (errno != EINTR) ::_exit(4);
    }
}

// The `run`-th storing process: its own versions and its own hour on the clock. One byte on
// `progress` once the vault is open and one after every finished store.
[[noreturn]] void store_forever(const std::filesystem::path& root, const model::GuideDocument& base, int run,
                                int progress) {
    test::FakeDataProtection protection;
    auto vault = open_vault(root, false, protection);
    if (!vault || !vault->has_master_key()) ::_exit(2);
    test::FakeClock clock;
    clock.current += std::chrono::hours(run);
    clock.step_after_read = std::chrono::milliseconds(1);
    report_progress(progress);
    for (auto n = static_cast<std::uint64_t>(run) * kRunVersions;; ++n) {
        if (!store_guide(*vault, version(base, n), clock)) ::_exit(3);
        report_progress(progress);
    }
}

// Waits for `count` progress bytes; false when the writer ended first.
bool await_progress(int fd, int count) {
    while (count > 0) {
        char bytes[8];
        const ssize_t n = ::read(fd, bytes, std::min<std::size_t>(sizeof bytes, static_cast<std::size_t>(count)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        count -= static_cast<int>(n);
    }
    return true;
}

class GuideCrashTest : public TempFolderTest {};

TEST_F(GuideCrashTest, KilledStoresLeaveAWholeVersion) {
    const auto root = dir_ / "vault";
    const auto base = fixtures::make_large_guide(3);
    test::FakeDataProtection protection;
    std::chrono::steady_clock::duration store_time{};
    {
        auto vault = open_vault(root, false, protection);
        ASSERT_TRUE(vault);
        ASSERT_TRUE(initialize_vault_keys(*vault, protection));
        ASSERT_TRUE(store_guide(*vault, version(base, 0), test::FakeClock{}));
        // Timed on this machine, under its present load: the longest of a few stores of version 0.
        for (int i = 0; i < kTimedStores; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(store_guide(*vault, version(base, 0), test::FakeClock{}));
            store_time = std::max(store_time, std::chrono::steady_clock::now() - start);
        }
    }

    std::mt19937 random(20260301);
    std::uniform_int_distribution<int> stores_before_kill(0, kMostStoresBeforeKill);
    std::uniform_int_distribution<std::chrono::steady_clock::rep> delay(0, store_time.count());
    std::uint64_t last_seen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const util::FileDescriptor progress(pipe_fds[0]);
        const int run = kill + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) store_forever(root, base, run, pipe_fds[1]);
        ::close(pipe_fds[1]);

        const int finished = stores_before_kill(random);
        const bool progressed = await_progress(progress.get(), 1 + finished);
        std::this_thread::sleep_for(std::chrono::steady_clock::duration(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(progressed && WIFSIGNALED(status))
            << "the storing process stopped by itself: " << WEXITSTATUS(status);

        auto vault = open_vault(root, false, protection);
        ASSERT_TRUE(vault);
        const auto loaded = load_guide(*vault, base.guide_id);
        ASSERT_TRUE(loaded) << "after kill " << kill << ": " << loaded.error().detail;
        const auto n = std::stoull(loaded->metadata.updated_at);
        EXPECT_EQ(*loaded, version(base, n)) << "after kill " << kill;
        // The version is the last one seen or one of this run, and at least the last it reported done.
        const auto first_of_run = run * kRunVersions;
        if (finished > 0) {
            EXPECT_GE(n, first_of_run + finished - 1) << "a finished store is missing after kill " << kill;
        }
        EXPECT_TRUE(n == last_seen || (n >= first_of_run && n < first_of_run + kRunVersions)) << n;
        last_seen = n;
        const auto index = load_library_index(*vault);
        ASSERT_TRUE(index) << "after kill " << kill;
        ASSERT_EQ(index->entries.size(), 1u) << "after kill " << kill;
        EXPECT_EQ(index->entries[0].updated_at, loaded->metadata.updated_at) << "after kill " << kill;
        for (const auto& folder : {root, root / "guides"}) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                EXPECT_FALSE(entry.path().filename().string().starts_with("."))
                    << entry.path() << " after kill " << kill;
            }
        }

        const auto dir = root / "revisions" / base.guide_id;
        const auto files = *list_folder_files(dir);
        const auto rows = collect_guide_revisions(*vault, base.guide_id);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), files.size()) << "a revision is unreadable after kill " << kill;
    }
}

}  // namespace
}  // namespace zv::storage
