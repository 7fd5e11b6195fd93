// The first run of the application through the headless host: set-up, a restart that finds the
// vault unlocked, and a changed user key that leaves it locked until the recovery key is typed.
#include <string>
#include <vector>

#include "host_process.hpp"
#include "json/text_in.hpp"
#include "json/value.hpp"

namespace {

class FirstRunTest : public zv::app::test::HostProcessTest {
protected:
    // One run of the host as the user of `key_file`: each call a line in, each answer a line out.
    std::vector<std::string> run_as(const std::string& key_file, const std::vector<std::string>& calls) {
        variables["ZENTROVALE_USER_KEY_FILE"] = (dir_ / key_file).string();
        const auto run = run_host(calls);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.lines.size(), calls.size());
        return run.lines;
    }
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
constexpr std::string_view kLocked = R"({"ok": {"initialized":true,"locked":true,"hasPendingRecoverySession":false}})";

TEST_F(FirstRunTest, SetUpRestartAndUnlockWithTheRecoveryKey) {
    const auto first =
        run_as("alice.key", {
                                R"({"cmd":"get_app_init_state","args":{}})",
                                R"({"cmd":"complete_initial_setup","args":{}})",
                                R"({"cmd":"create_guide","args":{"title":"初回","mode":"how_to","language":"ja-JP"}})",
                            });
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], kNotSetUp);
    const std::string recovery_key = ok_text(first[1], "recoveryKey");
    const std::string guide_id = ok_text(first[2], "guideId");

    const auto second = run_as("alice.key", {
                                                R"({"cmd":"get_app_init_state","args":{}})",
                                                R"({"cmd":"list_guides","args":{}})",
                                            });
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], kUnlocked);
    EXPECT_NE(second[1].find(guide_id), std::string::npos) << second[1];

    // Another user key: the vault's key cannot be unprotected.
    const auto third =
        run_as("bob.key", {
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
    EXPECT_EQ(run_as("bob.key", {R"({"cmd":"get_app_init_state","args":{}})"}),
              std::vector<std::string>{std::string(kUnlocked)});
}

}  // namespace
