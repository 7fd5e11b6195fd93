/*
 * Checks how the vault folder is chosen from a fake environment. A marker beside the executable
 * selects the portable vault there, unless policy forbids it, which is an error and not a silent
 * change of place. Without a marker, or without a usable program path, the local application data
 * folder is used, and the temporary folder stands in when that is unusable.
 */
#include "storage/vault_location.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/fake_environment.hpp"
#include "temp_folder.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

class VaultLocationTest : public TempFolderTest {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so it has to be called, and first, as the lines
        // below build on dir_.
        TempFolderTest::SetUp();
        fs::create_directories(dir_ / "app");
        env_.executable = dir_ / "app" / "zentrovale";
        env_.variables["LOCALAPPDATA"] = (dir_ / "local").string();
        env_.temp = dir_ / "tmp";
    }
    test::FakeEnvironment env_;
};

TEST_F(VaultLocationTest, InstalledWithoutMarker) {
    auto location = resolve_vault_dir(false, env_);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->path, dir_ / "local" / "Zentrovale" / "vault");
    EXPECT_FALSE(location->portable);
    EXPECT_FALSE(fs::exists(location->path));  // nothing is created
}

TEST_F(VaultLocationTest, EitherMarkerOfAnyKindSelectsPortable) {
    for (const char* marker : {"portable.flag", "vault"}) {
        // Only the existence of the marker counts, so a file and a folder must act alike.
        for (bool as_folder : {false, true}) {
            const auto entry = dir_ / "app" / marker;
            // Both arms are cast to void because they give different types, a bool and a stream.
            as_folder ? void(fs::create_directory(entry)) : void(std::ofstream(entry).put('x'));
            auto location = resolve_vault_dir(false, env_);
            ASSERT_TRUE(location);
            EXPECT_EQ(location->path, dir_ / "app" / "vault");
            EXPECT_TRUE(location->portable);

            auto refused = resolve_vault_dir(true, env_);
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().kind, VaultErrorKind::PortableModeDisabled);
            // Without this the next round could pass because of the previous marker.
            fs::remove(entry);
        }
    }
}

TEST_F(VaultLocationTest, NoProgramPathLeadsToTheInstalledFolder) {
    std::ofstream(dir_ / "app" / "portable.flag").put('x');
    // No path at all, then a bare name without a folder: in both cases the marker beside the
    // program cannot be located. The portable ban is on, yet nothing is refused because portable
    // mode was not selected.
    for (const auto& program : {std::optional<fs::path>(), std::optional<fs::path>("zentrovale")}) {
        env_.executable = program;
        auto location = resolve_vault_dir(true, env_);
        ASSERT_TRUE(location);
        EXPECT_EQ(location->path, dir_ / "local" / "Zentrovale" / "vault");
    }
}

TEST_F(VaultLocationTest, MissingEmptyOrInvalidLocalAppDataUsesTheTemporaryFolder) {
    const auto expected = dir_ / "tmp" / "Zentrovale" / "vault";
    env_.variables.erase("LOCALAPPDATA");
    EXPECT_EQ(resolve_installed_vault_dir(env_), expected);
    env_.variables["LOCALAPPDATA"] = "";
    EXPECT_EQ(resolve_installed_vault_dir(env_), expected);
    // The byte 0xFF does not occur in UTF-8, so the value cannot be turned into a path and counts
    // as missing.
    env_.variables["LOCALAPPDATA"] = "/home/\xFF";
    EXPECT_EQ(resolve_installed_vault_dir(env_), expected);
    EXPECT_EQ(resolve_vault_dir(false, env_)->path, expected);
}

}  // namespace
}  // namespace zv::storage
