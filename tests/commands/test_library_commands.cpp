/*
 * Exercises the library commands end to end: JSON arguments go in, and the exact answer text or
 * parsed value is compared. The first tests walk the vault through its absent, locked and not
 * set-up states, in which many commands share a few failure texts. The rest unlock it and follow
 * guides through creation, saving, listing, revisions, deletion and image lookup. Time comes from
 * the fixture's clock, which moves only when a test advances it, so stamps and sort order are
 * exact.
 */
#include "json/writer.hpp"
#include "model/annotation_limit.hpp"
#include "model/capture_walk.hpp"
#include "model/guide.hpp"
#include "model/read_guide.hpp"
#include "platform/clock.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "support/sample_guide.hpp"
#include "vault_states.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

// The same text answers for a locked vault and for one that was never set up.
const std::string kNotSetUp = "まだ初期設定が完了していません";

std::string save_arguments(const std::string& guide_json) { return R"({"guide":)" + guide_json + "}"; }
std::string sample_save_arguments() { return save_arguments(model::write_guide_json(fixtures::make_sample_guide())); }

// The title is pasted into the JSON as it is, so it must already be valid inside a JSON string.
std::string create_arguments(std::string_view title) {
    return R"({"title":")" + std::string(title) + R"(","mode":"how_to","language":"ja-JP"})";
}

// Every command of the library, set-up, recovery and handbook groups, with arguments it accepts.
struct CommandCase {
    const char* command;
    // These must parse, because the loops below compare the whole answer and an argument error
    // would hide the vault's own refusal.
    std::string arguments;
};
std::vector<CommandCase> vault_commands() {
    return {
        {"complete_initial_setup", "{}"},
        {"unlock_with_recovery_key", R"({"recoveryKey":"ABCD"})"},
        {"list_guides", "{}"},
        {"search_guides", R"({"query":"x"})"},
        {"get_guide", R"({"guideId":"guide-1"})"},
        {"save_guide", sample_save_arguments()},
        {"delete_guide", R"({"guideId":"guide-1"})"},
        {"list_guide_revisions", R"({"guideId":"guide-1"})"},
        {"restore_guide_revision", R"({"guideId":"guide-1","revisionId":"r"})"},
        {"get_capture_image_data_url", R"({"imageFile":"images/cap-1.png"})"},
        {"restore_recovery_session", "{}"},
        {"discard_recovery_session", "{}"},
        {"list_handbooks", "{}"},
        {"get_handbook", R"({"handbookId":"hb-1"})"},
        {"save_handbook", R"({"handbook":{"handbookId":"hb-1","title":"t","description":"","author":"",)"
                          R"("brandColor":"#2563EB","guideIds":[],"createdAt":"","updatedAt":""}})"},
        {"delete_handbook", R"({"handbookId":"hb-1"})"},
    };
}

TEST_F(VaultCommandTest, AbsentVaultAnswersEachCommandsOwnText) {
    start_absent();
    // Only the exceptions are listed; a command not found here is expected to answer with the
    // general text for an unavailable vault. The transparent comparator lets the lookup take the
    // command's C string directly.
    const std::map<std::string, std::string, std::less<>> texts = {
        {"complete_initial_setup", "保管庫を開けませんでした"},
        {"unlock_with_recovery_key", "保管庫を開けませんでした"},
        {"list_handbooks", "ライブラリが初期化されていません"},
        {"get_handbook", "ライブラリが初期化されていません"},
        {"save_handbook", "ライブラリが初期化されていません"},
        {"delete_handbook", "ライブラリが初期化されていません"},
    };
    for (const auto& c : vault_commands()) {
        const auto it = texts.find(c.command);
        const std::string expected = it == texts.end() ? "保管庫が利用できません" : it->second;
        EXPECT_EQ(call(c.command, c.arguments), Answer::failure(expected)) << c.command;
    }
    EXPECT_EQ(call("get_app_init_state"),
              Answer::success(R"({"initialized":false,"locked":false,"hasPendingRecoverySession":false})"));
    EXPECT_EQ(call("check_pending_recovery_session"),
              Answer::success(R"({"found":false,"guideId":null,"stepCount":null,"savedAt":null})"));

    // A new guide is still made, only not stored.
    const json::Value guide = ok_value(call("create_guide", create_arguments("下書き")));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text_at(guide, "guideId").rfind("guide-", 0), 0u);
}

TEST_F(VaultCommandTest, LockedVaultRefusesEncryptedDataButListsNoGuides) {
    start_locked();
    EXPECT_EQ(call("get_app_init_state"),
              Answer::success(R"({"initialized":true,"locked":true,"hasPendingRecoverySession":false})"));
    EXPECT_EQ(call("list_guides"), Answer::success("[]"));
    EXPECT_EQ(call("complete_initial_setup"), Answer::failure("保管庫はすでに初期設定されています"));
    EXPECT_EQ(call("discard_recovery_session"), Answer::success("null"));  // deleting needs no key
    for (const auto& c : vault_commands()) {
        const std::string_view name = c.command;
        // The first three have their own answers checked above, and unlock_with_recovery_key is
        // passed over without a check here.
        if (name == "list_guides" || name == "complete_initial_setup" || name == "discard_recovery_session" ||
            name == "unlock_with_recovery_key") {
            continue;
        }
        EXPECT_EQ(call(c.command, c.arguments), Answer::failure(kNotSetUp)) << c.command;
    }
    // create_guide answers the guide without storing it.
    const json::Value guide = ok_value(call("create_guide", create_arguments("t")));
    EXPECT_EQ(call("get_guide", R"({"guideId":")" + text_at(guide, "guideId") + "\"}"), Answer::failure(kNotSetUp));
    EXPECT_EQ(call("list_guides"), Answer::success("[]"));
}

TEST_F(VaultCommandTest, NotSetUpVaultListsNothingAndStoresNothing) {
    start();
    // This answer is the same as for an absent vault. The two states differ in the commands
    // themselves: here the guide list is empty instead of failing, and saving reports the missing
    // set-up.
    EXPECT_EQ(call("get_app_init_state"),
              Answer::success(R"({"initialized":false,"locked":false,"hasPendingRecoverySession":false})"));
    EXPECT_EQ(call("list_guides"), Answer::success("[]"));
    EXPECT_EQ(call("save_guide", sample_save_arguments()), Answer::failure(kNotSetUp));
    EXPECT_TRUE(call("create_guide", create_arguments("t")).ok);
}

TEST_F(VaultCommandTest, CreatedGuideIsCompleteAndStored) {
    // The areas are given by their edges, so the first monitor spans -1280 to 0, left of the
    // primary one. The primary is deliberately second in the list, and both must be set before the
    // guide is created, since the displays are recorded then.
    screen.monitor_list = {platform::MonitorArea{{-1280, 0, 0, 1024}, false},
                           platform::MonitorArea{{0, 0, 2560, 1440}, true}};
    screen.dpi = 144;
    start_unlocked();
    const json::Value guide = ok_value(call("create_guide", R"({"title":"","mode":"qa_bug","language":"fr-FR"})"));
    const json::Value& metadata = at(guide, "metadata");
    const std::string now = platform::format_rfc3339_utc(clock.current);
    EXPECT_EQ(text_at(metadata, "createdAt"), now);
    EXPECT_EQ(text_at(metadata, "updatedAt"), now);
    EXPECT_EQ(text_at(metadata, "author"), "現在のユーザー");
    EXPECT_EQ(text_at(metadata, "brandColor"), "#2563EB");
    // An empty title is accepted and still gets an entry under the requested language, so the
    // title object is never without its key.
    EXPECT_EQ(at(metadata, "title"), json::Value(json::Object{{"fr-FR", ""}}));
    EXPECT_EQ(text_at(guide, "mode"), "qa_bug");
    EXPECT_EQ(at(guide, "languages"), json::Value(json::Array{"fr-FR"}));
    const json::Value& context = at(guide, "systemContext");
    EXPECT_EQ(text_at(context, "osVersion"), "Windows 11");
    const json::Value& shown = at(context, "displays");
    ASSERT_TRUE(shown.is<json::Array>());
    ASSERT_EQ(shown.as<json::Array>().size(), 2u);
    // Ids count from 1 in list order, so the primary monitor is display-2 here and not display-1.
    EXPECT_EQ(text_at(shown.as<json::Array>()[1], "id"), "display-2");
    // The scale is the DPI divided by the standard 96: 144 / 96 = 1.5.
    EXPECT_EQ(at(shown.as<json::Array>()[1], "scale"), json::Value(1.5));

    const std::string id = text_at(guide, "guideId");
    // Six characters for the "guide-" prefix and 36 for a UUID in its usual hyphenated form.
    EXPECT_EQ(id.size(), 6u + 36u);
    // The answer to creation must equal the stored guide in full, so a caller can go on editing it
    // without fetching it again.
    EXPECT_EQ(ok_value(call("get_guide", R"({"guideId":")" + id + "\"}")), guide);
    EXPECT_NE(text_at(ok_value(call("create_guide", create_arguments("x"))), "guideId"), id);
}

TEST_F(VaultCommandTest, WithoutMonitorsTheGuideNamesOneFallbackDisplay) {
    start_unlocked();
    const json::Value guide = ok_value(call("create_guide", create_arguments("t")));
    // The comparison is on written text, so it also fixes the key order, which is alphabetical,
    // and the decimal point in a whole-number scale.
    EXPECT_EQ(json::write_value(at(at(guide, "systemContext"), "displays")),
              R"([{"height":1080,"id":"display-1","primary":true,"scale":1.0,"width":1920,"x":0,"y":0}])");
}

TEST_F(VaultCommandTest, SaveAnswersExactlyTheStoredUpdateTime) {
    start_unlocked();
    const Answer created = call("create_guide", create_arguments("手順"));
    const std::string id = text_at(ok_value(created), "guideId");
    // Moving the clock keeps the update time apart from the creation time, which the last check
    // relies on.
    clock.advance(std::chrono::milliseconds(61'500));

    // The guide goes back unchanged, still carrying its old update time, so the new one can only
    // come from the command. The editor needs the exact stored value to stay in step with the
    // vault.
    const Answer saved = call("save_guide", save_arguments(created.text));
    const std::string updated = text_at(ok_value(saved), "updatedAt");
    EXPECT_EQ(updated, platform::format_rfc3339_utc(clock.current));
    const json::Value stored = ok_value(call("get_guide", R"({"guideId":")" + id + "\"}"));
    EXPECT_EQ(text_at(at(stored, "metadata"), "updatedAt"), updated);
    EXPECT_NE(text_at(at(stored, "metadata"), "createdAt"), updated);
}

// A capture may carry as many annotations as the editor holds; a save with one more is refused with a
// text naming the limit and stores nothing. A guide stored with more before the limit still opens.
TEST_F(VaultCommandTest, ASaveBeyondTheAnnotationLimitIsRefused) {
    AppState& state = start_unlocked();
    auto guide = fixtures::make_sample_guide();
    // Resizes the annotations of the last capture and returns the save arguments. The change stays
    // in the captured guide, which later steps build on. The sample guide must hold at least one
    // capture, or the pointer would still be null.
    const auto annotate = [&](std::size_t count) {
        model::CaptureItem* last = nullptr;
        model::for_each_capture(guide.items, [&](model::CaptureItem& capture) { last = &capture; });
        // The conditional yields a copy of the first annotation, so assign does not read from an
        // element it is overwriting.
        last->annotations.assign(count, last->annotations.empty() ? model::AnnotationItem{} : last->annotations[0]);
        return save_arguments(model::write_guide_json(guide));
    };
    const std::string get = R"({"guideId":")" + guide.guide_id + "\"}";
    // Reads the guide back through the command and returns the largest count on one capture, which
    // is enough because only the last capture was filled.
    const auto stored_annotations = [&] {
        std::size_t most = 0;
        const auto stored = model::read_guide_document_from_value(ok_value(call("get_guide", get)));
        model::for_each_capture(stored->items,
                                [&](const model::CaptureItem& c) { most = std::max(most, c.annotations.size()); });
        return most;
    };

    ASSERT_TRUE(call("save_guide", annotate(model::kMostAnnotationsPerCapture)).ok);
    // The text gives both the count sent, 201, and the limit, 200.
    EXPECT_EQ(call("save_guide", annotate(model::kMostAnnotationsPerCapture + 1)),
              Answer::failure("画像 1 枚の注釈が多すぎます（201 件、上限 200 件）"));
    EXPECT_EQ(stored_annotations(), 200u);
    // The first save had nothing to replace and the refused one must not leave a revision behind,
    // so the list is still empty.
    EXPECT_EQ(ok_value(call("list_guide_revisions", get)).as<json::Array>().size(), 0u);

    // The guide still holds 201 annotations from the refused attempt. Storing it directly goes
    // round the command's check and stands for a guide saved before the limit; reading must not
    // apply the limit.
    ASSERT_TRUE(storage::store_guide(**state.vault_handle->lock(), guide, clock));
    EXPECT_EQ(stored_annotations(), 201u);
}

TEST_F(VaultCommandTest, ListPutsTheNewestFirstAndKeepsIndexOrderOnTies) {
    start_unlocked();
    // The whole answer is kept, not just the id, because this guide is saved again later to make
    // it the newest.
    const Answer a = call("create_guide", create_arguments("A"));
    clock.advance(std::chrono::seconds(1));
    const std::string b = text_at(ok_value(call("create_guide", create_arguments("B"))), "guideId");
    // The clock has not moved since B, so both carry the same update time and only their order in
    // the index separates them.
    const std::string c = text_at(ok_value(call("create_guide", create_arguments("C"))), "guideId");
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(call("save_guide", save_arguments(a.text)).ok);

    const json::Value list = ok_value(call("list_guides"));
    ASSERT_TRUE(list.is<json::Array>());
    std::vector<std::string> order;
    for (const auto& row : list.as<json::Array>()) {
        order.push_back(text_at(row, "guideId"));
        EXPECT_TRUE(at(row, "searchableText").is<json::Null>()) << "no search text in list rows";
    }
    // A was made first but saved last, two seconds after the start, so it leads. B and C tie at
    // one second and keep the order in which they were created.
    EXPECT_EQ(order, (std::vector<std::string>{text_at(ok_value(a), "guideId"), b, c}));

    // The query finds the title "B" despite its surrounding spaces and its lower case.
    const json::Value hits = ok_value(call("search_guides", R"({"query":" b "})"));
    ASSERT_TRUE(hits.is<json::Array>());
    ASSERT_EQ(hits.as<json::Array>().size(), 1u);
    EXPECT_EQ(text_at(hits.as<json::Array>()[0], "guideId"), b);
}

TEST_F(VaultCommandTest, RevisionsAreListedAndRestored) {
    start_unlocked();
    const Answer created = call("create_guide", create_arguments("v1"));
    const json::Value first = ok_value(created);
    const std::string id = text_at(first, "guideId");
    const std::string ask_id = R"({"guideId":")" + id + "\"}";
    EXPECT_EQ(call("list_guide_revisions", ask_id), Answer::success("[]"));

    std::string second = created.text;
    // The four characters replaced are the two quotes and the title between them. With the quotes
    // included, the search cannot stop at "v1" inside a longer string.
    second.replace(second.find("\"v1\""), 4, "\"v2\"");
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(call("save_guide", save_arguments(second)).ok);

    const json::Value revisions = ok_value(call("list_guide_revisions", ask_id));
    ASSERT_TRUE(revisions.is<json::Array>());
    ASSERT_EQ(revisions.as<json::Array>().size(), 1u);
    const json::Value& revision = revisions.as<json::Array>()[0];
    // A revision carries the time at which the replaced version was itself saved, not the later
    // time at which v2 took its place.
    EXPECT_EQ(text_at(revision, "savedAt"), text_at(at(first, "metadata"), "updatedAt"));

    clock.advance(std::chrono::seconds(5));
    const json::Value restored =
        ok_value(call("restore_guide_revision",
                      R"({"guideId":")" + id + R"(","revisionId":")" + text_at(revision, "revisionId") + "\"}"));
    EXPECT_EQ(at(at(restored, "metadata"), "title"), json::Value(json::Object{{"ja-JP", "v1"}}));
    // Restoring counts as a new save: the old title returns, but the update time is the present
    // one and not that of the revision.
    EXPECT_EQ(text_at(at(restored, "metadata"), "updatedAt"), platform::format_rfc3339_utc(clock.current));
    EXPECT_EQ(ok_value(call("get_guide", ask_id)), restored);
    // The version it replaced is kept as a revision in turn.
    EXPECT_EQ(ok_value(call("list_guide_revisions", ask_id)).as<json::Array>().size(), 2u);

    EXPECT_EQ(call("restore_guide_revision", R"({"guideId":")" + id + R"(","revisionId":"nope"})"),
              Answer::failure("指定された手順書または画像が見つかりません"));
}

TEST_F(VaultCommandTest, DeleteRemovesTheGuideAndAnUnknownIdIsNoError) {
    start_unlocked();
    const std::string id = text_at(ok_value(call("create_guide", create_arguments("t"))), "guideId");
    // An unknown id succeeds just like a real one, while fetching a deleted guide below is an
    // error.
    EXPECT_EQ(call("delete_guide", R"({"guideId":"guide-none"})"), Answer::success("null"));
    EXPECT_EQ(call("delete_guide", R"({"guideId":")" + id + "\"}"), Answer::success("null"));
    EXPECT_EQ(call("list_guides"), Answer::success("[]"));
    EXPECT_EQ(call("get_guide", R"({"guideId":")" + id + "\"}"),
              Answer::failure("指定された手順書または画像が見つかりません"));
}

TEST_F(VaultCommandTest, CaptureImageComesAsADataUrlByItsLastPathComponent) {
    AppState& state = start_unlocked();
    // Four bytes are enough, as the image is passed on without being decoded. In Base64 the first
    // three become "iVBO" and the last one "Rw==".
    const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(storage::store_capture_image(**state.vault_handle->lock(), "cap-1.png", bytes));
    EXPECT_EQ(call("get_capture_image_data_url", R"({"imageFile":"images/cap-1.png"})"),
              Answer::success(R"("data:image/png;base64,iVBORw==")"));
    // Only the part after the last slash is looked up, so the parent steps have no effect and the
    // same image is found.
    EXPECT_EQ(call("get_capture_image_data_url", R"({"imageFile":"images/../../cap-1.png"})"),
              Answer::success(R"("data:image/png;base64,iVBORw==")"));
    EXPECT_EQ(call("get_capture_image_data_url", R"({"imageFile":"images/cap-2.png"})"),
              Answer::failure("指定された手順書または画像が見つかりません"));
}

}  // namespace
}  // namespace zv::commands
