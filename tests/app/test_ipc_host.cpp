// The headless host as a process: start-up from the real environment, hive files and command line.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_process.hpp"

namespace {

namespace fs = std::filesystem;

class IpcHostTest : public zv::app::test::HostProcessTest {
protected:
    void SetUp() override {
        HostProcessTest::SetUp();
        variables["XDG_CONFIG_HOME"] = (dir_ / "config").string();
        variables["XDG_DATA_HOME"] = (dir_ / "data").string();
        variables["ASAN_OPTIONS"] = "detect_leaks=1";
    }
};

TEST_F(IpcHostTest, AnswersEachLineInOrderAndEndsWithItsInput) {
    const auto run = run_host({
        R"({"cmd": "get_runtime_mode_info", "args": {}})",
        R"({"cmd": "get_Guide", "args": {}})",
        "",
        "not json",
        R"({"cmd": "get_guide", "args": {"guideId": null}})",
    });
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        R"({"ok": {"isPortable":false,"vaultPath":")" + (dir_ / "local/Zentrovale/vault").string() + "\"}}",
        R"({"err": "Command get_Guide not found"})",
        R"({"err": "invalid IPC call: expected ident at line 1 column 2"})",
        R"({"err": "invalid args `guideId` for command `get_guide`: invalid type: null, expected a string"})",
    };
    EXPECT_EQ(run.lines, expected);
}

TEST_F(IpcHostTest, StartsWithoutAVaultFolder) {
    std::ofstream(dir_ / "local").put('x');  // the vault folder cannot be created under a file
    const auto run = run_host({R"({"cmd": "get_runtime_mode_info", "args": {}})",
                               R"({"cmd": "select_region_interactive", "args": {}})"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0].rfind(R"({"ok": {"isPortable":false)", 0), 0u) << run.lines[0];
    EXPECT_EQ(run.lines[1], R"({"err": "画面の取得に失敗しました"})");  // no display to select on
}

TEST_F(IpcHostTest, WithoutLocalAppDataTheVaultLiesInTheUsersDataFolder) {
    variables.erase("LOCALAPPDATA");
    const std::string call = R"({"cmd": "get_runtime_mode_info", "args": {}})";
    const auto answer = [](const fs::path& vault) {
        return R"({"ok": {"isPortable":false,"vaultPath":")" + vault.string() + "\"}}";
    };
    EXPECT_EQ(run_host({call}).lines, std::vector<std::string>{answer(dir_ / "data/Zentrovale/vault")});
    EXPECT_TRUE(fs::is_directory(dir_ / "data/Zentrovale/vault/guides"));

    variables.erase("XDG_DATA_HOME");
    EXPECT_EQ(run_host({call}).lines, std::vector<std::string>{answer(dir_ / ".local/share/Zentrovale/vault")});
}

TEST_F(IpcHostTest, ImportsOfEndlessFilesFailAndTheHostGoesOn) {
    const fs::path fifo = dir_ / "fifo.zvale";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would wait for ever
    const auto import = [](const fs::path& path) {
        return R"({"cmd": "import_zvale_file", "args": {"filePath": ")" + path.string() + R"("}})";
    };
    const auto run = run_host(
        {import("/dev/zero"), import(fifo), import(dir_), R"({"cmd": "consume_pending_deep_link", "args": {}})"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(run.lines[i].starts_with(R"({"err": ")")) << run.lines[i];
    EXPECT_EQ(run.lines[3], R"({"ok": null})");
}

TEST_F(IpcHostTest, DeepLinkOnTheCommandLineIsPendingBeforeTheFirstCall) {
    const auto run = run_host({R"({"cmd": "consume_pending_deep_link", "args": {}})",
                               R"({"cmd": "consume_pending_deep_link", "args": {}})"},
                              {"--flag", "zentrovale://open?ticket=INC-42"});
    const std::vector<std::string> expected = {R"({"ok": {"ticketNumber":"INC-42"}})", R"({"ok": null})"};
    EXPECT_EQ(run.lines, expected);
}

TEST_F(IpcHostTest, PortableMarkerBesideACopiedProgram) {
    fs::create_directories(dir_ / "usb");
    const fs::path copy = dir_ / "usb" / "zentrovale-ipc-host";
    fs::copy_file(fs::path(ZV_BIN_DIR) / "zentrovale-ipc-host", copy);
    std::ofstream(dir_ / "usb" / "portable.flag").put('\n');
    const auto run = run_host({R"({"cmd": "get_runtime_mode_info", "args": {}})"}, {}, copy);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], R"({"ok": {"isPortable":true,"vaultPath":")" + (dir_ / "usb/vault").string() + "\"}}");
    EXPECT_TRUE(fs::is_directory(dir_ / "usb" / "vault"));
}

TEST_F(IpcHostTest, PolicyComesFromTheMachineHiveFile) {
    std::ofstream(dir_ / "hklm.json") << R"({"SOFTWARE\\Policies\\Zentrovale": {
        "MaxStepsPerSession": {"type": "REG_DWORD", "data": 50},
        "DisableUrlScheme": {"type": "REG_DWORD", "data": 1}}})";
    const auto run = run_host({R"({"cmd": "get_enforced_policy", "args": {}})",
                               R"({"cmd": "consume_pending_deep_link", "args": {}})"},
                              {"zentrovale://open?ticket=INC-42"});
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_NE(run.lines[0].find(R"("maxStepsPerSession":50)"), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[0].find(R"("disableUrlScheme":true)"), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[1], R"({"ok": null})");  // the policy refused the link at start
}

}  // namespace
