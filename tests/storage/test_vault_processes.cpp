// Two processes working on one vault at once, as when the program is started a second time.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/library_search.hpp"
#include "storage/vault_keys.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_data_protection.hpp"
#include "temp_folder.hpp"
#include "util/file_descriptor.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

constexpr int kGuidesPerProcess = 200;

class VaultProcessesTest : public VaultTest {
protected:
    // Stores `kGuidesPerProcess` new guides named after `process` once `start` can be read.
    [[noreturn]] static void store_new_guides(const std::filesystem::path& root, char process, int start) {
        char go = 0;
        if (::read(start, &go, 1) != 1) ::_exit(2);
        test::FakeDataProtection protection;
        auto vault = open_vault(root, false, protection);
        if (!vault || !vault->has_master_key()) ::_exit(3);
        const test::FakeClock clock;
        for (int i = 0; i < kGuidesPerProcess; ++i) {
            if (!store_guide(*vault, guide(std::string(1, process) + "-" + std::to_string(i)), clock)) {
                ::_exit(4);
            }
        }
        ::_exit(0);
    }
};

// The index kept in memory is the file's as long as nobody replaced it: what another process
// stores or deletes shows in this one's next list and search, also when the new file has the same
// size as the old one.
TEST_F(VaultProcessesTest, TheIndexKeptInMemoryFollowsAnotherProcessesChanges) {
    ASSERT_TRUE(store_guide(vault(), guide("guide-a"), clock_));
    ASSERT_TRUE(store_guide(vault(), guide("guide-b"), clock_));
    const auto ids = [&] {
        const auto hits = search_library(vault(), "設定");
        std::set<std::string> found;
        for (const auto& entry : *hits) found.insert(entry.guide_id);
        return found;
    };
    ASSERT_EQ(ids(), (std::set<std::string>{"guide-a", "guide-b"}));

    const auto in_other_process = [&](auto&& work) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const OpenVault other(root(), false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x5A)));
            ::_exit(work(other) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    };
    in_other_process([&](const OpenVault& other) { return store_guide(other, guide("guide-c"), clock_); });
    EXPECT_EQ(ids(), (std::set<std::string>{"guide-a", "guide-b", "guide-c"}));
    // guide-d replaces guide-c with an entry of the same length: the file keeps its size.
    in_other_process([&](const OpenVault& other) {
        return remove_guide(other, "guide-c") && store_guide(other, guide("guide-d"), clock_);
    });
    EXPECT_EQ(ids(), (std::set<std::string>{"guide-a", "guide-b", "guide-d"}));
    EXPECT_EQ(load_library_index(vault())->entries.back().guide_id, "guide-d");
}

TEST_F(VaultProcessesTest, TwoProcessesStoringNewGuidesLoseNoIndexEntry) {
    const auto vault_root = dir_ / "shared-vault";
    test::FakeDataProtection protection;
    {
        auto vault = open_vault(vault_root, false, protection);
        ASSERT_TRUE(vault);
        ASSERT_TRUE(initialize_vault_keys(*vault, protection));
    }
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    util::FileDescriptor start_read(start[0]);
    util::FileDescriptor start_write(start[1]);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) store_new_guides(vault_root, static_cast<char>('a' + p), start[0]);
    }
    // Both wait on the pipe, so their stores overlap from the first one.
    ASSERT_EQ(::write(start_write.get(), "gg", 2), 2);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    auto vault = open_vault(vault_root, false, protection);
    ASSERT_TRUE(vault);
    std::set<std::string> listed;
    const auto index = load_library_index(*vault);
    ASSERT_TRUE(index);
    for (const auto& entry : index->entries) listed.insert(entry.guide_id);
    EXPECT_EQ(listed.size(), 2u * kGuidesPerProcess);
}

}  // namespace
}  // namespace zv::storage
