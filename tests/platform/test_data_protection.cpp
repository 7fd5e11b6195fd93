/*
 * Exercises protecting and unprotecting bytes with a key kept in a file, and the choice of that
 * file's location. The first protect creates the key, and later calls and instances read it back.
 */
#include "platform/linux/data_protection.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/fake_environment.hpp"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

class LinuxDataProtectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart. The directory is only cleared
        // here, not created.
        dir_ = fs::temp_directory_path() / ("zv-dp-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    const std::vector<std::uint8_t> secret_ = {1, 2, 3, 4, 5, 6, 7, 8};
};

TEST_F(LinuxDataProtectionTest, RoundTripCreatesAPrivateKeyOnFirstProtect) {
    const auto key_file = dir_ / "share" / "zentrovale" / "user.key";
    LinuxDataProtection dp(key_file);
    EXPECT_FALSE(dp.unprotect(secret_));  // no key yet: nothing can be unprotected
    EXPECT_FALSE(fs::exists(key_file));

    auto sealed = dp.protect(secret_);
    ASSERT_TRUE(sealed);
    // Sealing adds a fixed 28 bytes, so the 8 secret bytes become 36.
    EXPECT_EQ(sealed->size(), secret_.size() + 28);
    struct stat info {};
    ASSERT_EQ(::stat(key_file.c_str(), &info), 0);
    // Only the owner may read or write the key file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    auto opened = dp.unprotect(*sealed);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(std::equal(opened->begin(), opened->end(), secret_.begin(), secret_.end()));

    // A second instance (next start) reuses the same key.
    LinuxDataProtection again(key_file);
    EXPECT_TRUE(again.unprotect(*sealed));
    EXPECT_EQ(fs::file_size(key_file), 32u);
}

TEST_F(LinuxDataProtectionTest, AnotherUsersKeyOrDamagedDataFails) {
    LinuxDataProtection alice(dir_ / "alice.key");
    LinuxDataProtection bob(dir_ / "bob.key");
    // This call also creates the directory, which the short key file written further down needs.
    auto sealed = alice.protect(secret_);
    ASSERT_TRUE(sealed);
    // Bob needs a key of his own first. Otherwise the next check would fail for lack of a key, not
    // because the key is different.
    ASSERT_TRUE(bob.protect(secret_));
    EXPECT_FALSE(bob.unprotect(*sealed));

    auto damaged = *sealed;
    // Flipping one bit in the middle, byte 18 of 36, must be noticed.
    damaged[damaged.size() / 2] ^= 1;
    EXPECT_FALSE(alice.unprotect(damaged));
    EXPECT_FALSE(alice.unprotect(std::span(*sealed).first(10)));

    // A key file of the wrong size is refused rather than used.
    std::ofstream(dir_ / "short.key") << "short";
    LinuxDataProtection broken(dir_ / "short.key");
    EXPECT_FALSE(broken.protect(secret_));
    // With no key location, protect fails.
    EXPECT_FALSE(LinuxDataProtection(std::nullopt).protect(secret_));
}

// Variables are added from lowest to highest precedence, so each one must override those before
// it. The last names the key file itself, so no folder is appended.
TEST(UserKeyFile, LocationFromTheEnvironment) {
    test::FakeEnvironment env;
    EXPECT_EQ(user_key_file(env), std::nullopt);
    env.variables["HOME"] = "/home/u";
    EXPECT_EQ(user_key_file(env), fs::path("/home/u/.local/share/zentrovale/user.key"));
    env.variables["XDG_DATA_HOME"] = "relative/data";  // not absolute: ignored
    EXPECT_EQ(user_key_file(env), fs::path("/home/u/.local/share/zentrovale/user.key"));
    env.variables["XDG_DATA_HOME"] = "/data";
    EXPECT_EQ(user_key_file(env), fs::path("/data/zentrovale/user.key"));
    env.variables["ZENTROVALE_USER_KEY_FILE"] = "/keys/mine.key";
    EXPECT_EQ(user_key_file(env), fs::path("/keys/mine.key"));
}

}  // namespace
}  // namespace zv::platform
