#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <string>

#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/staged_captures.hpp"
#include "support/fake_data_protection.hpp"
#include "util/file_descriptor.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

const std::vector<std::uint8_t> kPicture = {1, 2, 3};

class StagedCapturesTest : public VaultTest {
protected:
    std::size_t captures() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root() / "captures"),
                                                      std::filesystem::directory_iterator()));
    }
    std::size_t staging_folders() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root())) {
            count += entry.path().filename().string().starts_with(".import-");
        }
        return count;
    }
    StagedCaptures staged_pictures(const std::vector<std::string>& names) const {
        auto staged = StagedCaptures::begin(vault());
        EXPECT_TRUE(staged);
        for (const auto& name : names) EXPECT_TRUE(staged->store(name, kPicture));
        return std::move(staged).value();
    }
};

TEST_F(StagedCapturesTest, PicturesJoinTheCapturesWithTheirGuideOnly) {
    {
        auto staged = staged_pictures({"images/a.png", "images/b.png"});
        EXPECT_EQ(captures(), 0U);
        ASSERT_TRUE(store_guide_with_captures(staged, vault(), guide("guide-1"), clock_));
    }
    EXPECT_EQ(staging_folders(), 0U);
    EXPECT_EQ(load_capture_image(vault(), "images/a.png").value_or(std::vector<std::uint8_t>{}), kPicture);
    EXPECT_EQ(captures(), 2U);
    EXPECT_TRUE(load_guide(vault(), "guide-1"));

    // Nothing of an import that ends without its guide stays: neither its staging nor its pictures.
    { auto abandoned = staged_pictures({"images/c.png"}); }
    auto unstorable = guide("guide-2");
    unstorable.system_context.ram_gb = std::numeric_limits<double>::quiet_NaN();
    {
        auto failing = staged_pictures({"images/d.png"});
        EXPECT_FALSE(store_guide_with_captures(failing, vault(), unstorable, clock_));
    }
    EXPECT_EQ(captures(), 2U);
    EXPECT_EQ(staging_folders(), 0U);
    EXPECT_FALSE(load_guide(vault(), "guide-2"));
    EXPECT_EQ(StagedCaptures::begin(locked()).error().kind, VaultErrorKind::NotInitialized);
}

TEST_F(StagedCapturesTest, AKilledImportLeavesNothingOnceTheVaultIsOpenedAgain) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    util::FileDescriptor ready_read(ready[0]);
    util::FileDescriptor ready_write(ready[1]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An import that has staged its pictures and published some, then dies unannounced.
        auto staged = StagedCaptures::begin(vault());
        if (!staged || !staged->store("images/a.png", kPicture) || !staged->store("images/b.png", kPicture)) ::_exit(2);
        if (::write(ready_write.get(), "r", 1) != 1) ::_exit(3);
        for (;;) ::pause();
    }
    char signal = 0;
    ASSERT_EQ(::read(ready_read.get(), &signal, 1), 1);
    test::FakeDataProtection protection;
    ASSERT_TRUE(open_vault(root(), false, protection));
    EXPECT_EQ(staging_folders(), 1U);  // a running import keeps its staging

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(open_vault(root(), false, protection));
    EXPECT_EQ(staging_folders(), 0U);
    EXPECT_EQ(captures(), 0U);
}

}  // namespace
}  // namespace zv::storage
