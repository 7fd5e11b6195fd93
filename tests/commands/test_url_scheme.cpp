/*
 * Checks that the program registers itself as the handler of its URL scheme, first against a
 * registry held in memory and then against one kept in files. Registration checks the policy,
 * needs the path of the running program, and writes the scheme key before the command key. The
 * tests therefore look both at the message of a failure and at what had already been written when
 * it happened.
 */
#include "commands/system/url_scheme.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_fixture.hpp"
#include "platform/linux/registry.hpp"
#include "policy/enforced_policy.hpp"
#include "support/fake_environment.hpp"
#include "support/fake_registry.hpp"
#include "support/temp_folder.hpp"

namespace zv::commands {
namespace {

using platform::RegistryErrorCode;
using platform::RegistryHive;
using test::FakeRegistry;

constexpr auto kUser = RegistryHive::CurrentUser;

// Only the executable's path is set. A FakeEnvironment left as it is has none, which the failure
// test makes use of.
test::FakeEnvironment program_at(std::string path) {
    test::FakeEnvironment environment;
    environment.executable = std::move(path);
    return environment;
}

TEST(UrlScheme, WritesTheThreeValuesUnderTheUserHive) {
    FakeRegistry registry;
    ASSERT_TRUE(register_url_scheme(registry, program_at("/opt/zv/zentrovale")));
    EXPECT_EQ(registry.sz(kUser, kSchemeKeyPath, ""), "URL:Zentrovale Protocol");
    // The value has to be there although it is empty: its presence is what marks the key as a URL
    // scheme for Windows.
    EXPECT_EQ(registry.sz(kUser, kSchemeKeyPath, "URL Protocol"), "");
    EXPECT_EQ(registry.value(kUser, kSchemeKeyPath, "URL Protocol")->data.size(), 2u);  // the terminator only
    // The program's path is in quotes so that a path with spaces stays one argument, and "%1" is
    // replaced by the address that was opened.
    EXPECT_EQ(registry.sz(kUser, kSchemeCommandKeyPath, ""), R"("/opt/zv/zentrovale" "%1")");
    EXPECT_FALSE(registry.has_key(RegistryHive::LocalMachine, kSchemeKeyPath));

    // Running it again from elsewhere: the program that runs now wins.
    ASSERT_TRUE(register_url_scheme(registry, program_at("/home/u/zv")));
    EXPECT_EQ(registry.sz(kUser, kSchemeCommandKeyPath, ""), R"("/home/u/zv" "%1")");
}

// googletest wants all tests of a suite to share one fixture class. The suite UrlScheme uses plain
// TEST, so the test that needs CommandTest gets a suite of its own.
class UrlSchemeCommand : public CommandTest {};

TEST_F(UrlSchemeCommand, AnswersRegistered) {
    start();
    EXPECT_EQ(call("register_url_scheme"), platform::Answer::success(R"({"registered":true})"));
}

TEST(UrlScheme, PolicyRefusesBeforeAnythingIsWritten) {
    FakeRegistry registry;
    // The policy is read from the user hive here, and the value 1 switches the registration off.
    registry.set_dword(kUser, policy::kPolicyKeyPath, "DisableUrlScheme", 1);
    const auto result = register_url_scheme(registry, program_at("/x"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "管理者ポリシーによりURLスキーム起動は無効です");
    EXPECT_FALSE(registry.has_key(kUser, kSchemeKeyPath));
}

TEST(UrlScheme, FailuresGiveTheirMessages) {
    {
        FakeRegistry registry;
        // Without a path there is no command to register, so the call fails before it writes even
        // the scheme key.
        const auto result = register_url_scheme(registry, test::FakeEnvironment{});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "実行ファイルのパスを取得できませんでした");
        EXPECT_FALSE(registry.has_key(kUser, kSchemeKeyPath));
    }
    // One row for each write that can fail, in the order they are made. The prefix tells which of
    // the two keys was at fault, and `scheme_written` whether the scheme key's default value was
    // already in place.
    const struct {
        const char* name;
        void (*arrange)(FakeRegistry&);
        std::string_view prefix;
        bool scheme_written;
    } cases[] = {
        {"scheme key", [](FakeRegistry& r) { r.fail_create(kSchemeKeyPath, RegistryErrorCode::AccessDenied); },
         "URLスキーム登録失敗: ", false},
        {"scheme value", [](FakeRegistry& r) { r.fail_set(kSchemeKeyPath, RegistryErrorCode::Io); },
         "URLスキーム登録失敗: ", false},
        {"command key", [](FakeRegistry& r) { r.fail_create(kSchemeCommandKeyPath, RegistryErrorCode::AccessDenied); },
         "URLコマンド登録失敗: ", true},
        {"command value", [](FakeRegistry& r) { r.fail_set(kSchemeCommandKeyPath, RegistryErrorCode::Io); },
         "URLコマンド登録失敗: ", true},
    };
    for (const auto& c : cases) {
        FakeRegistry registry;
        // The fault is set before the call, on a registry made anew for each row, so no row sees
        // what another one wrote.
        c.arrange(registry);
        const auto result = register_url_scheme(registry, program_at("/x"));
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), std::string(c.prefix) + "fake registry failure") << c.name;
        // A failed command key leaves the scheme key written.
        EXPECT_EQ(registry.sz(kUser, kSchemeKeyPath, "").has_value(), c.scheme_written) << c.name;
    }
}

}  // namespace
}  // namespace zv::commands

namespace zv::commands {
namespace {

namespace fs = std::filesystem;

using UrlSchemeFiles = test::TempFolderTest;

TEST_F(UrlSchemeFiles, RegistersInTheUserHiveFileAndWithTheDesktop) {
    const fs::path& dir = dir_;
    // The machine hive comes first and the user hive second, followed by the two places where the
    // desktop looks for URL handlers.
    const platform::RegistryFiles files{
        dir / "hklm.json", dir / "hkcu.json", {dir / "applications", dir / "mimeapps.list"}};
    platform::FileRegistry registry(files);
    ASSERT_TRUE(register_url_scheme(registry, program_at("/usr/bin/zentrovale")));

    std::ostringstream hive;
    hive << std::ifstream(files.user_hive).rdbuf();
    // The hive is a JSON file, so the quotes around the path and around %1 are stored with
    // backslashes.
    EXPECT_NE(hive.str().find(R"("data": "\"/usr/bin/zentrovale\" \"%1\"")"), std::string::npos) << hive.str();
    EXPECT_TRUE(fs::exists(files.url_handler.applications_dir / "zentrovale-url-handler.desktop"));
    // Registration stays within the user's own hive, so no file for the machine hive comes into
    // being.
    EXPECT_FALSE(fs::exists(files.machine_hive));

    // A user hive that cannot be written fails with the scheme key's message.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The same registry object is used again and must notice the damaged file, so it cannot rely
    // on what it wrote in the first call.
    std::ofstream(files.user_hive) << "not json";
    const auto failed = register_url_scheme(registry, program_at("/usr/bin/zentrovale"));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().starts_with("URLスキーム登録失敗: ")) << failed.error();
}

}  // namespace
}  // namespace zv::commands
