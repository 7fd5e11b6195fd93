// Two processes working on one vault at once, as when the program is started a second time.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "storage/guides.hpp"
#include "storage/library_index.hpp"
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
