#include "platform/linux/environment.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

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
    EXPECT_EQ(env.variable("ZV_TEST_VARIABLE"), std::nullopt);
    ::unsetenv("ZV_TEST_VARIABLE");
    EXPECT_EQ(env.variable("ZV_TEST_VARIABLE"), std::nullopt);

    const auto exe = env.executable_path();
    ASSERT_TRUE(exe);
    EXPECT_EQ(exe->filename(), "zv_platform_tests");

    const char* saved = std::getenv("TMPDIR");
    const std::string saved_value = saved ? saved : "";
    ::setenv("TMPDIR", "/", 1);
    EXPECT_EQ(env.temp_dir(), "/");
    saved ? ::setenv("TMPDIR", saved_value.c_str(), 1) : ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace zv::platform
