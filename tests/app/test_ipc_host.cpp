// The headless host as a process: start-up from the real environment, hive files and command line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int status = -1;
    std::vector<std::string> lines;
};

class IpcHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zv-ipc-host-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
        variables = {
            {"LOCALAPPDATA", (root / "local").string()},
            {"ZENTROVALE_HKLM_FILE", (root / "hklm.json").string()},
            {"ZENTROVALE_HKCU_FILE", (root / "hkcu.json").string()},
            {"ZENTROVALE_USER_KEY_FILE", (root / "user.key").string()},
            {"HOME", root.string()},
            {"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"ASAN_OPTIONS", "detect_leaks=1"},
        };
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs `program` with `arguments`, the calls as its input lines, and only `variables` set.
    HostRun run_host(const std::vector<std::string>& calls, const std::vector<std::string>& arguments = {},
                     fs::path program = fs::path(ZV_BIN_DIR) / "zentrovale-ipc-host") {
        const fs::path input = root / "input.txt";
        const fs::path output = root / "output.txt";
        {
            std::ofstream in(input);
            for (const auto& call : calls) in << call << '\n';
        }
        std::vector<std::string> argv_text{program.string()};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env_text;
        for (const auto& [name, value] : variables) env_text.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (auto& a : argv_text) argv.push_back(a.data());
        for (auto& e : env_text) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            const int in_fd = open(input.c_str(), O_RDONLY);
            const int out_fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in_fd, 0);
            dup2(out_fd, 1);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        HostRun result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream out(output);
        for (std::string line; std::getline(out, line);) result.lines.push_back(line);
        return result;
    }

    fs::path root;
    std::map<std::string, std::string> variables;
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
        R"({"ok": {"isPortable":false,"vaultPath":")" + (root / "local/Zentrovale/vault").string() + "\"}}",
        R"({"err": "Command get_Guide not found"})",
        R"({"err": "invalid IPC call: expected ident at line 1 column 2"})",
        R"({"err": "invalid args `guideId` for command `get_guide`: invalid type: null, expected a string"})",
    };
    EXPECT_EQ(run.lines, expected);
}

TEST_F(IpcHostTest, StartsWithoutAVaultFolder) {
    std::ofstream(root / "local").put('x');  // the vault folder cannot be created under a file
    const auto run = run_host({R"({"cmd": "get_runtime_mode_info", "args": {}})",
                               R"({"cmd": "select_region_interactive", "args": {}})"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0].rfind(R"({"ok": {"isPortable":false)", 0), 0u) << run.lines[0];
    EXPECT_EQ(run.lines[1], R"({"err": "未実装のコマンドです: select_region_interactive"})");
}

TEST_F(IpcHostTest, DeepLinkOnTheCommandLineIsPendingBeforeTheFirstCall) {
    const auto run = run_host({R"({"cmd": "consume_pending_deep_link", "args": {}})",
                               R"({"cmd": "consume_pending_deep_link", "args": {}})"},
                              {"--flag", "zentrovale://open?ticket=INC-42"});
    const std::vector<std::string> expected = {R"({"ok": {"ticketNumber":"INC-42"}})", R"({"ok": null})"};
    EXPECT_EQ(run.lines, expected);
}

TEST_F(IpcHostTest, PortableMarkerBesideACopiedProgram) {
    fs::create_directories(root / "usb");
    const fs::path copy = root / "usb" / "zentrovale-ipc-host";
    fs::copy_file(fs::path(ZV_BIN_DIR) / "zentrovale-ipc-host", copy);
    std::ofstream(root / "usb" / "portable.flag").put('\n');
    const auto run = run_host({R"({"cmd": "get_runtime_mode_info", "args": {}})"}, {}, copy);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], R"({"ok": {"isPortable":true,"vaultPath":")" + (root / "usb/vault").string() + "\"}}");
    EXPECT_TRUE(fs::is_directory(root / "usb" / "vault"));
}

TEST_F(IpcHostTest, PolicyComesFromTheMachineHiveFile) {
    std::ofstream(root / "hklm.json") << R"({"SOFTWARE\\Policies\\Zentrovale": {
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
