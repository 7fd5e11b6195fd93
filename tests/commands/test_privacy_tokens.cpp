/*
 * Runs the commands that issue privacy tokens for guides and handbooks, and the command that marks
 * a finding as ignored, through JSON calls against stored documents. Each test unlocks the
 * application first, stores the guides or handbooks it needs, and then compares the answers, whose
 * error texts are matched in full except for the argument error. Tests that change a finding also
 * load the guide again, so they check what was stored and not just what was answered. Expiry times
 * are exact because the fixture's clock moves only when a test advances it.
 */
#include <regex>

#include "export_fixture.hpp"

namespace zv::commands {
namespace {

using model::FindingStatus;

const std::string kUnresolved =
    "UNRESOLVED_PRIVACY_FINDINGS: "
    "未処理の個人情報候補が残っています。すべての項目を「ぼかす」または「問題なし」にしてから進んでください。";
// The handbook refusal carries no code prefix, unlike the guide refusal above. Adjacent literals
// are joined, so the lone full stop belongs to the same sentence.
const std::string kHandbookUnresolved =
    "ハンドブック内の手順書に未確認の個人情報候補が残っています。先に各手順書のプライバシーチェックを完了してください"
    "。";
// Expected alike for an unknown handbook, a handbook that lists an unknown guide, and an unknown
// guide.
const std::string kNotFound = "指定された手順書または画像が見つかりません";

// Pastes both values in without escaping, so they must hold no quotes or backslashes. With
// "guideId" and "g" the result is {"guideId":"g","acknowledgeWarnings":false}.
std::string token_arguments(std::string_view key, std::string_view id) {
    return "{\"" + std::string(key) + "\":\"" + std::string(id) + "\",\"acknowledgeWarnings\":false}";
}

TEST_F(ExportCommandTest, GuideTokenIsRefusedWhilePendingFindingsAnExportCanShow) {
    start_unlocked();
    struct Case {
        CapturePlace place;
        FindingStatus status;
        bool refused;
    };
    // Pending findings block in the first three places; the last two rows show that either way of
    // settling a finding clears a place that would otherwise block.
    const std::vector<Case> cases = {
        {CapturePlace::TopLevelStep, FindingStatus::Pending, true},
        {CapturePlace::SubStep, FindingStatus::Pending, true},
        {CapturePlace::StepInBranchCase, FindingStatus::Pending, true},
        {CapturePlace::NestedBranch, FindingStatus::Pending, false},  // never exported with a picture
        {CapturePlace::TopLevelStep, FindingStatus::Masked, false},
        {CapturePlace::SubStep, FindingStatus::Ignored, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A separate id per row keeps an earlier row's findings out of the later answers.
        const std::string id = "guide-" + std::to_string(i);
        store(guide_with_capture(id, cases[i].place, cases[i].status));
        const auto answer = call("issue_privacy_check_token", token_arguments("guideId", id));
        EXPECT_EQ(answer.ok, !cases[i].refused) << i << ": " << answer.text;
        if (cases[i].refused) {
            EXPECT_EQ(answer.text, kUnresolved) << i;
        }
    }
    // Tokens add up over the loop: rows 3, 4 and 5 each leave one, and the three refused calls
    // must leave none.
    EXPECT_TRUE(state().privacy_tokens.lock()->size() == 3);
}

TEST_F(ExportCommandTest, GuideTokenFormAndLifetime) {
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked));
    const auto result = ok_value(call("issue_privacy_check_token", token_arguments("guideId", "g")));
    const std::string token = text_at(result, "token");
    // The 4 and the [89ab] are the version and variant digits of a random UUID. regex_match has to
    // cover the whole token, so extra characters fail too.
    const std::regex form("prv-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(token, form)) << token;
    EXPECT_EQ(text_at(result, "expiresAt"), "2026-03-01T09:10:00+00:00");  // the clock reads 09:00:00
    // The entry is copied, because the temporary guard releases the map at the end of this
    // statement. An unregistered token makes at() throw, which fails the test.
    const auto entry = state().privacy_tokens.lock()->at(token);
    EXPECT_EQ(entry.target_id, "g");
    EXPECT_NE(guide_token("g"), token);  // each call issues a new token
}

TEST_F(ExportCommandTest, HandbookToken) {
    start_unlocked();
    store(guide_with_capture("clean", CapturePlace::TopLevelStep, FindingStatus::Ignored));
    store(guide_with_capture("dirty", CapturePlace::SubStep, FindingStatus::Pending));
    const auto handbook = [](std::string id, std::vector<std::string> guides) {
        model::HandbookDocument h;
        h.handbook_id = std::move(id);
        h.guide_ids = std::move(guides);
        return h;
    };
    store(handbook("empty", {}));
    store(handbook("fine", {"clean"}));
    store(handbook("pending", {"clean", "dirty"}));
    // No guide called "gone" is stored, so this handbook has a dangling reference next to a valid
    // one.
    store(handbook("missing", {"clean", "gone"}));

    const auto fine = ok_value(call("issue_handbook_privacy_token", token_arguments("handbookId", "fine")));
    // With start position 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(text_at(fine, "token").rfind("ptok-hb-", 0), 0U);
    // The prefix takes 8 characters, which leaves 36, the length of a hyphenated UUID.
    EXPECT_EQ(text_at(fine, "token").size(), 44U);
    // Five minutes after the clock's 09:00:00, half the lifetime of a guide token.
    EXPECT_EQ(text_at(fine, "expiresAt"), "2026-03-01T09:05:00+00:00");
    // A handbook without guides has nothing left to check, so it gets a token.
    EXPECT_TRUE(call("issue_handbook_privacy_token", token_arguments("handbookId", "empty")).ok);
    // One guide with a pending finding is enough to refuse the handbook, even beside a settled
    // one.
    EXPECT_EQ(call("issue_handbook_privacy_token", token_arguments("handbookId", "pending")).text, kHandbookUnresolved);
    EXPECT_EQ(call("issue_handbook_privacy_token", token_arguments("handbookId", "missing")).text, kNotFound);
    EXPECT_EQ(call("issue_handbook_privacy_token", token_arguments("handbookId", "nothing")).text, kNotFound);
}

TEST_F(ExportCommandTest, IgnoringAFindingUnblocksTheToken) {
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::SubStep, FindingStatus::Pending));
    const std::string arguments = R"({"guideId":"g","captureId":"cap-1","findingId":"f-1"})";
    const auto capture = ok_value(call("ignore_privacy_finding", arguments));
    EXPECT_EQ(text_at(capture, "id"), "cap-1");
    EXPECT_TRUE(call("issue_privacy_check_token", token_arguments("guideId", "g")).ok);
    EXPECT_TRUE(call("ignore_privacy_finding", arguments).ok);  // twice is fine

    // Loading the guide again proves that the new status reached the vault.
    const auto stored = load("g");
    const auto& step = std::get<model::StepItem>(stored.items.at(0).value);
    EXPECT_EQ(step.sub_steps.at(0).captures.at(0).privacy_findings.at(0).status, FindingStatus::Ignored);
}

TEST_F(ExportCommandTest, IgnoringAnUnknownFindingStoresTheGuideUnchanged) {
    start_unlocked();
    const auto guide = guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Pending);
    store(guide);
    // The guard is local to the lambda, so the vault is unlocked again before the next command
    // runs.
    const auto revisions = [&] {
        auto vault = state().vault_handle->lock();
        return storage::collect_guide_revisions(**vault, "g").value().size();
    };
    const auto before = revisions();
    // Without this step a rewritten update time could equal the old one, and the comparison with
    // the original guide would not notice it.
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(call("ignore_privacy_finding", R"({"guideId":"g","captureId":"cap-1","findingId":"nope"})").ok);
    EXPECT_EQ(load("g"), guide);  // the update time included
    EXPECT_EQ(revisions(), before + 1);  // stored all the same
    // An unknown capture or guide is an error with its own text, while an unknown finding in a
    // known capture is accepted.
    EXPECT_EQ(call("ignore_privacy_finding", R"({"guideId":"g","captureId":"nope","findingId":"f-1"})").text,
              "画像が見つかりません");
    EXPECT_EQ(call("ignore_privacy_finding", R"({"guideId":"x","captureId":"cap-1","findingId":"f-1"})").text,
              kNotFound);
}

TEST_F(ExportCommandTest, MissingAcknowledgementIsAnArgumentError) {
    start_unlocked();
    // No guide "g" is stored here, yet the answer has to name the absent field, so the arguments
    // are checked before the guide is looked up.
    const auto answer = call("issue_privacy_check_token", R"({"guideId":"g"})");
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.text.find("acknowledgeWarnings"), std::string::npos) << answer.text;
}

}  // namespace
}  // namespace zv::commands
