/*
 * Builds guides in memory and checks the texts and counts that a guide's index entry is made of.
 * The list title and the searchable text are checked first through their own functions, on guides
 * small enough to spell out the expected string. make_guide_summary is then checked for the fields
 * it copies, the folder it derives from the mode, and the bounds it puts on very long texts. No
 * vault or file is involved.
 */
#include "storage/guide_summary.hpp"

#include <gtest/gtest.h>

#include "support/sample_guide.hpp"

namespace zv::storage {
namespace {

using model::GuideItem;

// Leaves the rest of the guide at its defaults, so the expected strings hold nothing but what a
// test adds.
model::GuideDocument titled(model::LocalizedText title, std::string source = "ja-JP") {
    model::GuideDocument g;
    g.source_language = std::move(source);
    g.metadata.title = std::move(title);
    return g;
}

TEST(GuideSummaryTest, TitleRule) {
    struct Case {
        model::GuideDocument guide;
        std::string expected;
    } cases[] = {
        {titled({{"en-US", "Hello"}, {"ja-JP", "こんにちは"}}), "こんにちは"},
        {titled({{"en-US", "Hello"}}), "Hello"},  // no entry for the source language
        {titled({}), "無題の手順書"},
        {titled({{"ja-JP", ""}, {"en-US", "Hello"}}), ""},  // an empty source-language title stays empty
    };
    for (const auto& c : cases) EXPECT_EQ(guide_list_title(c.guide), c.expected);
}

TEST(GuideSummaryTest, SearchableTextJoinsTitlesTagsAndTopLevelItemTexts) {
    auto g = titled({{"ja-JP", "A"}});
    g.metadata.tags = {"x", "y"};
    g.items.push_back(GuideItem{model::SectionItem{.id = "s", .title = {{"ja-JP", "B"}}}});
    g.items.push_back(GuideItem{model::StepItem{.id = "t", .text = {{"ja-JP", {.instruction = "C"}}}}});
    EXPECT_EQ(guide_searchable_text(g), "A x y B C");

    g.metadata.tags.push_back("");
    // An empty tag still takes its place in the join, so two spaces stand between "y" and "B".
    EXPECT_EQ(guide_searchable_text(g), "A x y  B C");
}

TEST(GuideSummaryTest, SearchableTextLeavesOutNestedAndCoverTexts) {
    auto g = titled({{"ja-JP", "T"}});
    g.metadata.subtitle = model::LocalizedText{{"ja-JP", "subtitle"}};
    g.metadata.author = "author";
    model::StepItem step{.id = "t", .text = {{"en-US", {.instruction = "E"}}, {"ja-JP", {.instruction = "J"}}}};
    step.notes.push_back({.kind = "tip", .text = {{"ja-JP", "note"}}});
    step.sub_steps.push_back({.id = "sub", .text = {{"ja-JP", {.instruction = "sub"}}}});
    g.items.push_back(GuideItem{std::move(step)});
    g.items.push_back(GuideItem{model::CalloutItem{.id = "c", .kind = "tip", .text = {{"ja-JP", "K"}}}});
    model::BranchItem branch{.id = "b", .title = {{"ja-JP", "Q"}}, .cases = {}};
    branch.cases.push_back(
        {.id = "case",
         .condition = {{"ja-JP", "cond"}},
         .items = {GuideItem{model::StepItem{.id = "in", .text = {{"ja-JP", {.instruction = "in"}}}}}}});
    g.items.push_back(GuideItem{std::move(branch)});
    // The step gives its instruction in both languages, the callout its text and the branch its
    // title. Subtitle, author, note, sub-step, and the condition and step inside the case add
    // nothing.
    EXPECT_EQ(guide_searchable_text(g), "T E J K Q");
    // The sub-step and the step inside the branch's case are not counted.
    EXPECT_EQ(count_top_level_steps(g), 1u);
}

TEST(GuideSummaryTest, SummaryCopiesTheCoverAndFilesByMode) {
    auto g = fixtures::make_large_guide(3);
    g.metadata.tags = {"a", "b"};
    // QaBug shares the folder of HowTo; of these three modes, ProblemReport alone gets the other
    // one.
    for (auto [mode, folder] : {std::pair{model::GuideMode::HowTo, "一般手順書"},
                                {model::GuideMode::QaBug, "一般手順書"},
                                {model::GuideMode::ProblemReport, "障害報告"}}) {
        g.mode = mode;
        const auto s = make_guide_summary(g);
        EXPECT_EQ(s.folder, folder);
        EXPECT_EQ(s.mode, mode);
        EXPECT_EQ(s.guide_id, g.guide_id);
        EXPECT_EQ(s.step_count, 3u);
        EXPECT_EQ(s.tags, g.metadata.tags);
        EXPECT_EQ(s.created_at, g.metadata.created_at);
        EXPECT_EQ(s.updated_at, g.metadata.updated_at);
    }
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

TEST(GuideSummaryTest, HugeTextsAreIndexedOnlyAsFarAsTheirBounds) {
    // Three-byte characters, so that a cut between bytes would show.
    auto g = titled({{"ja-JP", repeated("題", 300'000)}});
    g.metadata.tags = {repeated("札", 4000), repeated("札", 200), "", "after"};
    g.items.push_back(GuideItem{model::StepItem{.id = "t", .text = {{"ja-JP", {.instruction = "手順"}}}}});
    const auto s = make_guide_summary(g);
    // The bound counts characters, not bytes: 4,096 of them here take 12,288 bytes.
    EXPECT_EQ(s.title, repeated("題", 4096));
    // 4,000 and 200 characters, each counting one more, reach the tags' 4,096 inside the second.
    EXPECT_EQ(s.tags, (std::vector<std::string>{repeated("札", 4000), repeated("札", 94)}));
    // The search text is cut from the guide's full title, not from the summary's 4,096 characters.
    // The title's 300,000 characters alone exceed the 262,144 allowed, so neither tags nor step
    // text appear.
    EXPECT_EQ(s.searchable_text, repeated("題", 256 * 1024));

    // Ten thousand empty tags count too.
    g.metadata.tags.assign(10'000, "");
    // With no characters of its own, each empty tag counts one, so 4,096 of the 10,000 fit.
    EXPECT_EQ(make_guide_summary(g).tags.size(), 4096u);

    // A real guide's texts stay whole.
    auto real = fixtures::make_large_guide(500);
    real.metadata.tags = {"経費", "申請"};
    const auto whole = make_guide_summary(real);
    EXPECT_EQ(whole.title, guide_list_title(real));
    EXPECT_EQ(whole.tags, real.metadata.tags);
    EXPECT_EQ(whole.searchable_text, guide_searchable_text(real));
}

}  // namespace
}  // namespace zv::storage
