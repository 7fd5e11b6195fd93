/*
 * Checks the rule for valid UTF-8 and how LinuxEnvironment answers for variables, the program's
 * path and the temporary folder. The tests change the environment of the running process and then
 * ask an object made beforehand, so answers have to be read at the call and not kept from
 * construction. LOCALAPPDATA and USERPROFILE are answered from other variables when they hold
 * nothing of use.
 */
#include "platform/linux/environment.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/scoped_variables.hpp"

namespace zv::platform {
namespace {

TEST(Environment, ValidUnicodeRule) {
    EXPECT_TRUE(is_valid_unicode(""));
    EXPECT_TRUE(is_valid_unicode("C:\\Users\\山田\\AppData\\Local"));
    EXPECT_TRUE(is_valid_unicode("\xEF\xBF\xBD"));       // U+FFFD itself is valid
    EXPECT_FALSE(is_valid_unicode("/home/\xFF"));        // stray byte
    EXPECT_FALSE(is_valid_unicode("\xED\xA0\x80"));      // encoded surrogate
    EXPECT_FALSE(is_valid_unicode("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(is_valid_unicode("\xE3\x81"));          // cut short
}

TEST(LinuxEnvironment, VariablesProgramAndTemporaryFolder) {
    const LinuxEnvironment env;
    ::setenv("ZV_TEST_VARIABLE", "value ü", 1);
    EXPECT_EQ(env.variable("ZV_TEST_VARIABLE"), "value ü");
    ::setenv("ZV_TEST_VARIABLE", "bad \xFE", 1);
    // A value that is not valid Unicode is answered like an unset variable, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(env.variable("ZV_TEST_VARIABLE"), std::nullopt);
    ::unsetenv("ZV_TEST_VARIABLE");
    EXPECT_EQ(env.variable("ZV_TEST_VARIABLE"), std::nullopt);

    const auto exe = env.executable_path();
    ASSERT_TRUE(exe);
    EXPECT_EQ(exe->filename(), "zv_platform_tests");

    const test::ScopedVariables root_as_temp({{"TMPDIR", "/"}});
    EXPECT_EQ(env.temp_dir(), "/");
}

TEST(LinuxEnvironment, LocalAppDataAndUserProfileFallBackToTheUsersOwnFolders) {
    struct Case {
        const char* local_app_data;
        const char* data_home;
        const char* home;
        const char* user_profile;
        std::optional<std::string> expected_local;
        std::optional<std::string> expected_profile;
    };
    // An empty or unset LOCALAPPDATA is replaced by XDG_DATA_HOME if that is an absolute path,
    // else by .local/share under an absolute HOME: relative/data with /home/aiko gives
    // /home/aiko/.local/share. USERPROFILE falls back to an absolute HOME. A null pointer leaves
    // the variable unset.
    const Case cases[] = {
        {"/win/local", "/data", "/home/aiko", "/win/profile", "/win/local", "/win/profile"},
        {nullptr, "/data", "/home/aiko", nullptr, "/data", "/home/aiko"},
        {"", "", "/home/aiko", "", "/home/aiko/.local/share", "/home/aiko"},
        {nullptr, "relative/data", "/home/aiko", nullptr, "/home/aiko/.local/share", "/home/aiko"},
        {nullptr, nullptr, "relative", nullptr, std::nullopt, std::nullopt},
        {"", nullptr, "", "", "", ""},  // nothing better: the empty values stay
        {nullptr, nullptr, nullptr, nullptr, std::nullopt, std::nullopt},
    };
    const LinuxEnvironment env;
    for (const auto& c : cases) {
        const test::ScopedVariables set({{"LOCALAPPDATA", c.local_app_data},
                                         {"XDG_DATA_HOME", c.data_home},
                                         {"HOME", c.home},
                                         {"USERPROFILE", c.user_profile}});
        const auto label = testing::Message() << "HOME=" << (c.home ? c.home : "(unset)")
                                              << " XDG_DATA_HOME=" << (c.data_home ? c.data_home : "(unset)");
        EXPECT_EQ(env.variable("LOCALAPPDATA"), c.expected_local) << label;
        EXPECT_EQ(env.variable("USERPROFILE"), c.expected_profile) << label;
        // HOME itself is reported as it is set, even where it is relative or empty and so no use
        // as a fallback.
        EXPECT_EQ(env.variable("HOME"), c.home ? std::optional<std::string>(c.home) : std::nullopt) << label;
    }
}

}  // namespace
}  // namespace zv::platform
