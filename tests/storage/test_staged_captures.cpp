/*
 * Checks that imported pictures become part of the vault together with their guide or not at all.
 * Pictures are first stored in a staging folder inside the vault root and reach the captures
 * folder only when the guide is stored. A staging that ends early clears its own folder, and one
 * whose process died is cleared when the vault is next opened.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/staged_captures.hpp"
#include "support/fake_data_protection.hpp"
#include "support/held_child.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

const std::vector<std::uint8_t> kPicture = {1, 2, 3};

class StagedCapturesTest : public VaultTest {
protected:
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries.
    std::size_t captures() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root() / "captures"),
                                                      std::filesystem::directory_iterator()));
    }
    std::size_t staging_folders() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root())) {
            // Adds 1 for a name with the staging prefix and 0 for others.
            count += entry.path().filename().string().starts_with(".import-");
        }
        return count;
    }
    // The staging moves out to the caller, and its folder lasts as long as the returned object.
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
    // A failed load turns into an empty vector, which differs from kPicture and so fails the
    // check.
    EXPECT_EQ(load_capture_image(vault(), "images/a.png").value_or(std::vector<std::uint8_t>{}), kPicture);
    EXPECT_EQ(captures(), 2U);
    EXPECT_TRUE(load_guide(vault(), "guide-1"));

    // Nothing of an import that ends without its guide stays: neither its staging nor its pictures.
    { auto abandoned = staged_pictures({"images/c.png"}); }
    auto unstorable = guide("guide-2");
    // JSON has no form for NaN, so this guide cannot be stored.
    unstorable.system_context.ram_gb = std::numeric_limits<double>::quiet_NaN();
    {
        auto failing = staged_pictures({"images/d.png"});
        EXPECT_FALSE(store_guide_with_captures(failing, vault(), unstorable, clock_));
    }
    // Still the two pictures of guide-1: "images/d.png" did not get in ahead of its failed guide.
    EXPECT_EQ(captures(), 2U);
    EXPECT_EQ(staging_folders(), 0U);
    EXPECT_FALSE(load_guide(vault(), "guide-2"));
    EXPECT_EQ(StagedCaptures::begin(locked()).error().kind, VaultErrorKind::NotInitialized);
}

TEST_F(StagedCapturesTest, AKilledImportLeavesNothingOnceTheVaultIsOpenedAgain) {
    // An import that has staged its pictures, then dies unannounced.
    std::optional<StagedCaptures> staged;  // filled in the child only
    test::HeldChild importing([&] {
        auto begun = StagedCaptures::begin(vault());
        if (!begun || !begun->store("images/a.png", kPicture) || !begun->store("images/b.png", kPicture)) return false;
        staged.emplace(std::move(*begun));
        return true;
    });
    ASSERT_TRUE(importing.holding());
    test::FakeDataProtection protection;
    ASSERT_TRUE(open_vault(root(), false, protection));
    EXPECT_EQ(staging_folders(), 1U);  // a running import keeps its staging

    // A killed process runs no destructors, so the staging folder can only be cleared by the next
    // open_vault.
    importing.kill();
    ASSERT_TRUE(open_vault(root(), false, protection));
    EXPECT_EQ(staging_folders(), 0U);
    EXPECT_EQ(captures(), 0U);
}

}  // namespace
}  // namespace zv::storage
