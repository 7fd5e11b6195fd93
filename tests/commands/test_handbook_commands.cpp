/*
 * Drives the handbook commands through the same JSON calls the front end makes, against an
 * unlocked vault and a clock the test controls. One test saves the same handbook twice and reads
 * it back to follow its two times; the other deletes it and checks what remains.
 */
#include "platform/clock.hpp"
#include "vault_states.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

// The times are parameters because the tests send empty, stale and earlier stamped values to see
// which ones the save command honours.
std::string handbook_arguments(std::string_view created_at, std::string_view updated_at) {
    return R"({"handbook":{"handbookId":"hb-1","title":"入門","description":"","author":"a","brandColor":"#000000",)"
           R"("guideIds":["guide-1","guide-2"],"createdAt":")" +
           std::string(created_at) + R"(","updatedAt":")" + std::string(updated_at) + R"("}})";
}

TEST_F(VaultCommandTest, HandbookTimesAreStampedOnSave) {
    start_unlocked();
    const std::string first = platform::format_rfc3339_utc(clock.current);
    // The update time sent, 1999, is ignored in favour of the clock, and an empty creation time is
    // filled with the same moment.
    EXPECT_EQ(call("save_handbook", handbook_arguments("", "1999-01-01T00:00:00Z")),
              Answer::success(R"({"updatedAt":")" + first + "\"}"));
    json::Value stored = ok_value(call("get_handbook", R"({"handbookId":"hb-1"})"));
    EXPECT_EQ(text_at(stored, "createdAt"), first);
    EXPECT_EQ(text_at(stored, "updatedAt"), first);

    clock.advance(std::chrono::minutes(3));
    const std::string second = platform::format_rfc3339_utc(clock.current);
    // A creation time that is already set survives the second save; only the update time moves on,
    // by three minutes.
    EXPECT_EQ(call("save_handbook", handbook_arguments(first, first)),
              Answer::success(R"({"updatedAt":")" + second + "\"}"));
    stored = ok_value(call("get_handbook", R"({"handbookId":"hb-1"})"));
    EXPECT_EQ(text_at(stored, "createdAt"), first);
    EXPECT_EQ(text_at(stored, "updatedAt"), second);

    // The count of 2 is taken from the two guide ids in the handbook, though this test stores
    // neither guide.
    EXPECT_EQ(
        call("list_handbooks"),
        Answer::success(R"([{"handbookId":"hb-1","title":"入門","guideCount":2,"updatedAt":")" + second + "\"}]"));
}

TEST_F(VaultCommandTest, HandbooksAreDeletedAndAMissingOneIsNotFound) {
    start_unlocked();
    ASSERT_TRUE(call("save_handbook", handbook_arguments("", "")).ok);
    EXPECT_EQ(call("delete_handbook", R"({"handbookId":"hb-1"})"), Answer::success("null"));
    // Deleting again succeeds, so a repeated request needs no special handling by the caller.
    EXPECT_EQ(call("delete_handbook", R"({"handbookId":"hb-1"})"), Answer::success("null"));
    EXPECT_EQ(call("list_handbooks"), Answer::success("[]"));
    EXPECT_EQ(call("get_handbook", R"({"handbookId":"hb-1"})"),
              Answer::failure("指定された手順書または画像が見つかりません"));
}

}  // namespace
}  // namespace zv::commands
