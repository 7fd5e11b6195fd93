#include "storage/guide_summary.hpp"

#include <gtest/gtest.h>

#include "support/sample_guide.hpp"

namespace zv::storage {
namespace {

using model::GuideItem;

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
    EXPECT_EQ(guide_searchable_text(g), "T E J K Q");
    EXPECT_EQ(count_top_level_steps(g), 1u);
}

TEST(GuideSummaryTest, SummaryCopiesTheCoverAndFilesByMode) {
    auto g = fixtures::make_large_guide(3);
    g.metadata.tags = {"a", "b"};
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

}  // namespace
}  // namespace zv::storage
