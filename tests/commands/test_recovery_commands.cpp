/*
 * Checks how a guide's recovery copy is reported, restored and discarded. The tests write the copy
 * straight through the storage layer and then judge by the answers of the commands alone.
 * Restoring moves the guide into the library and uses the copy up, and a locked vault limits what
 * can be told about it.
 */
#include <fstream>

#include "storage/recovery_session.hpp"
#include "support/sample_guide.hpp"
#include "vault_states.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

const std::string kNothingFound = R"({"found":false,"guideId":null,"stepCount":null,"savedAt":null})";

class RecoveryTest : public VaultCommandTest {
protected:
    // Needs an unlocked vault, as the optional behind the lock is dereferenced unchecked.
    void write_copy(AppState& state, const model::GuideDocument& guide) {
        ASSERT_TRUE(storage::store_recovery_session(**state.vault_handle->lock(), guide));
    }
};

TEST_F(RecoveryTest, CopyIsReportedRestoredIntoTheLibraryAndThenGone) {
    AppState& state = start_unlocked();
    EXPECT_EQ(call("check_pending_recovery_session"), Answer::success(kNothingFound));

    const model::GuideDocument copy = fixtures::make_sample_guide();
    write_copy(state, copy);
    EXPECT_TRUE(at(ok_value(call("get_app_init_state")), "hasPendingRecoverySession") == json::Value(true));
    const json::Value found = ok_value(call("check_pending_recovery_session"));
    EXPECT_EQ(at(found, "found"), json::Value(true));
    EXPECT_EQ(text_at(found, "guideId"), copy.guide_id);
    EXPECT_EQ(at(found, "stepCount"), json::Value(std::uint64_t{copy.items.size()}));  // every item kind counts
    EXPECT_EQ(text_at(found, "savedAt"), copy.metadata.updated_at);

    const Answer restored = call("restore_recovery_session");
    EXPECT_EQ(restored, Answer::success(model::write_guide_json(copy)));
    EXPECT_EQ(call("get_guide", R"({"guideId":")" + copy.guide_id + "\"}"), restored);  // stored unchanged
    EXPECT_EQ(call("check_pending_recovery_session"), Answer::success(kNothingFound));
    // The first restore removed the copy, so a second one has nothing to bring back and fails.
    EXPECT_EQ(call("restore_recovery_session"), Answer::failure("指定された手順書または画像が見つかりません"));
}

TEST_F(RecoveryTest, RestoreReplacesTheStoredGuideAndKeepsItAsARevision) {
    AppState& state = start_unlocked();
    model::GuideDocument guide = fixtures::make_sample_guide();
    ASSERT_TRUE(call("save_guide", R"({"guide":)" + model::write_guide_json(guide) + "}").ok);
    // With one item fewer the copy differs from the stored guide, so the answer below shows which
    // of the two won.
    guide.items.pop_back();
    write_copy(state, guide);

    ASSERT_TRUE(call("restore_recovery_session").ok);
    EXPECT_EQ(call("get_guide", R"({"guideId":")" + guide.guide_id + "\"}"),
              Answer::success(model::write_guide_json(guide)));
    // Saving for the first time leaves no revision; the one counted here comes from the restore,
    // which overwrote the stored guide.
    EXPECT_EQ(
        ok_value(call("list_guide_revisions", R"({"guideId":")" + guide.guide_id + "\"}")).as<json::Array>().size(),
        1u);
}

TEST_F(RecoveryTest, DiscardTwiceSucceedsBothTimes) {
    AppState& state = start_unlocked();
    write_copy(state, fixtures::make_sample_guide());
    EXPECT_EQ(call("discard_recovery_session"), Answer::success("null"));
    // Nothing is left to delete by now, and the answer must still be a success.
    EXPECT_EQ(call("discard_recovery_session"), Answer::success("null"));
    EXPECT_EQ(call("check_pending_recovery_session"), Answer::success(kNothingFound));
}

TEST_F(RecoveryTest, LockedVaultReportsNothingEvenWithACopyOnDisk) {
    AppState& state = start_locked();
    // One byte is no readable copy. The start-up state reports it all the same, since it goes by
    // the file being there, while the check finds nothing as long as the vault is locked.
    std::ofstream(std::filesystem::path(state.vault_path) / "recovery_session.enc").put('x');
    EXPECT_TRUE(at(ok_value(call("get_app_init_state")), "hasPendingRecoverySession") == json::Value(true));
    EXPECT_EQ(call("check_pending_recovery_session"), Answer::success(kNothingFound));
}

}  // namespace
}  // namespace zv::commands
