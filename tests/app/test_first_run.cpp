// The first run of the application through the headless host: set-up, a restart that finds the
// vault unlocked, and a changed user key that leaves it locked until the recovery key is typed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/text_in.hpp"
#include "json/value.hpp"

namespace {

namespace fs = std::filesystem;

class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zv-first-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // One run of the host: each call a line in, each answer a line out.
    std::vector<std::string> run_host(const std::vector<std::string>& calls) {
        const fs::path input = root / "input.txt";
        const fs::path output = root / "output.txt";
        {
            std::ofstream in(input);
            for (const auto& call : calls) in << call << '\n';
        }
        std::vector<std::string> text = {
            "LOCALAPPDATA=" + (root / "local").string(),
            "ZENTROVALE_HKLM_FILE=" + (root / "hklm.json").string(),
            "ZENTROVALE_HKCU_FILE=" + (root / "hkcu.json").string(),
            "ZENTROVALE_USER_KEY_FILE=" + user_key_file.string(),
            "HOME=" + root.string(),
        };
        std::string program = (fs::path(ZV_BIN_DIR) / "zentrovale-ipc-host").string();
        std::vector<char*> argv{program.data(), nullptr};
        std::vector<char*> envp;
        for (auto& t : text) envp.push_back(t.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        if (spawned == 0) waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        std::vector<std::string> lines;
        std::ifstream out(output);
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        EXPECT_EQ(lines.size(), calls.size());
        return lines;
    }

    fs::path root;
    fs::path user_key_file;
};

// The value of {"ok": VALUE} at `key`.
std::string ok_text(const std::string& line, std::string_view key) {
    auto parsed = zv::json::parse_value(line);
    if (!parsed || !parsed->is<zv::json::Object>()) return "<unreadable: " + line + ">";
    const auto& answer = parsed->as<zv::json::Object>();
    const auto ok = answer.find("ok");
    if (ok == answer.end() || !ok->second.is<zv::json::Object>()) return "<failed: " + line + ">";
    const auto& value = ok->second.as<zv::json::Object>();
    const auto it = value.find(key);
    return it != value.end() && it->second.is<std::string>() ? it->second.as<std::string>() : "<no " + line + ">";
}

constexpr std::string_view kNotSetUp =
    R"({"ok": {"initialized":false,"locked":false,"hasPendingRecoverySession":false}})";
constexpr std::string_view kUnlocked =
    R"({"ok": {"initialized":true,"locked":false,"hasPendingRecoverySession":false}})";
constexpr std::string_view kLocked =
    R"({"ok": {"initialized":true,"locked":true,"hasPendingRecoverySession":false}})";

TEST_F(FirstRunTest, SetUpRestartAndUnlockWithTheRecoveryKey) {
    user_key_file = root / "alice.key";
    const auto first = run_host({
        R"({"cmd":"get_app_init_state","args":{}})",
        R"({"cmd":"complete_initial_setup","args":{}})",
        R"({"cmd":"create_guide","args":{"title":"初回","mode":"how_to","language":"ja-JP"}})",
    });
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], kNotSetUp);
    const std::string recovery_key = ok_text(first[1], "recoveryKey");
    const std::string guide_id = ok_text(first[2], "guideId");

    const auto second = run_host({
        R"({"cmd":"get_app_init_state","args":{}})",
        R"({"cmd":"list_guides","args":{}})",
    });
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], kUnlocked);
    EXPECT_NE(second[1].find(guide_id), std::string::npos) << second[1];

    // Another user key: the vault's key cannot be unprotected.
    user_key_file = root / "bob.key";
    const auto third = run_host({
        R"({"cmd":"get_app_init_state","args":{}})",
        R"({"cmd":"list_guides","args":{}})",
        R"({"cmd":"unlock_with_recovery_key","args":{"recoveryKey":")" + recovery_key + R"("}})",
        R"({"cmd":"get_app_init_state","args":{}})",
        R"({"cmd":"get_guide","args":{"guideId":")" + guide_id + R"("}})",
    });
    ASSERT_EQ(third.size(), 5u);
    EXPECT_EQ(third[0], kLocked);
    EXPECT_EQ(third[1], R"({"ok": []})");
    EXPECT_EQ(third[2], R"({"ok": {"unlocked":true}})");
    EXPECT_EQ(third[3], kUnlocked);
    EXPECT_EQ(ok_text(third[4], "guideId"), guide_id);

    // The key is now protected for the new user as well.
    EXPECT_EQ(run_host({R"({"cmd":"get_app_init_state","args":{}})"}),
              std::vector<std::string>{std::string(kUnlocked)});
}

}  // namespace
