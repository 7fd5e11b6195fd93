/*
 * Checks the first set-up of a vault and the unlocking of one with its recovery key. The tests go
 * through the commands only, and start a second run over the same services to see what was really
 * kept. Both ways must leave a vault that opens unlocked at the next start.
 */
#include "vault_states.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

TEST_F(VaultCommandTest, FirstRunSetsUpOnceAndTheNextRunIsUnlocked) {
    start();
    const std::string key = text_at(ok_value(call("complete_initial_setup")), "recoveryKey");
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(call("get_app_init_state"),
              Answer::success(R"({"initialized":true,"locked":false,"hasPendingRecoverySession":false})"));
    EXPECT_TRUE(call("create_guide", R"({"title":"t","mode":"how_to","language":"ja-JP"})").ok);
    // A second set-up would orphan the guide just stored.
    EXPECT_EQ(call("complete_initial_setup"), Answer::failure("保管庫はすでに初期設定されています"));

    AppRun next(services());
    EXPECT_EQ(next.call("get_app_init_state"),
              Answer::success(R"({"initialized":true,"locked":false,"hasPendingRecoverySession":false})"));
    EXPECT_EQ(ok_value(next.call("list_guides")).as<json::Array>().size(), 1u);
}

TEST_F(VaultCommandTest, RecoveryKeyUnlocksAVaultOfAnotherUser) {
    start_locked();
    // A wrong key is a failure and not "unlocked": false, and it leaves the vault locked, as the
    // next call shows.
    EXPECT_EQ(call("unlock_with_recovery_key", R"({"recoveryKey":"AAAA-BBBB"})"),
              Answer::failure("データの暗号化または復号に失敗しました"));
    // A locked vault gives the same message as one that was never set up.
    EXPECT_EQ(call("list_handbooks"), Answer::failure("まだ初期設定が完了していません"));

    // The fixture's start_locked() prepared the vault that this key belongs to.
    EXPECT_EQ(call("unlock_with_recovery_key", R"({"recoveryKey":")" + recovery_key + "\"}"),
              Answer::success(R"({"unlocked":true})"));
    EXPECT_EQ(call("get_app_init_state"),
              Answer::success(R"({"initialized":true,"locked":false,"hasPendingRecoverySession":false})"));
    EXPECT_EQ(call("list_handbooks"), Answer::success("[]"));

    // The key is protected anew for this user: the next run opens unlocked.
    AppRun next(services());
    EXPECT_EQ(next.call("get_app_init_state"),
              Answer::success(R"({"initialized":true,"locked":false,"hasPendingRecoverySession":false})"));
}

TEST_F(VaultCommandTest, UnlockWithoutARecoveryFileAnswersFalse) {
    start();
    // No set-up took place, so there is nothing to unlock. That counts as a success with a
    // negative answer, not as an error.
    EXPECT_EQ(call("unlock_with_recovery_key", R"({"recoveryKey":"x"})"), Answer::success(R"({"unlocked":false})"));
}

}  // namespace
}  // namespace zv::commands
