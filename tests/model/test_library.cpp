/*
 * Checks the JSON of the guide library index, the guide and handbook lists and the revision list.
 * One sample summary feeds both the index and the guide list, and a shared text of its members is
 * the expected result for both, so the two forms can differ only in the search text. Handbooks are
 * checked as a full document and as a shorter list row.
 */
#include "model/handbook.hpp"
#include "model/library.hpp"

#include <gtest/gtest.h>

namespace zv::model {
namespace {

// The title holds a quote, a backslash and a tab, and the search text a line feed, so the writers
// must escape all four.
VaultGuideSummary sample_summary() {
    return VaultGuideSummary{
        .guide_id = "guide-1",
        .title = "経費\"精算\"\\手順\t",
        .mode = GuideMode::ProblemReport,
        .step_count = 12,
        .folder = std::string(kProblemReportFolder),
        .tags = {"経理", "月次"},
        .created_at = "2024-01-02T03:04:05+00:00",
        .updated_at = "2024-01-03T03:04:05+00:00",
        .searchable_text = "secret search text\n",
    };
}

// Holds the members without braces, so that a test can close the row at once or add
// "searchableText" first. In this raw string \" and \t are two characters each, the JSON escapes
// of the title above. Any change to sample_summary has to be made here too.
constexpr const char* kSampleRowMembers =
    R"("guideId":"guide-1","title":"経費\"精算\"\\手順\t","mode":"problem_report","stepCount":12,)"
    R"("folder":"障害報告","tags":["経理","月次"],"createdAt":"2024-01-02T03:04:05+00:00",)"
    R"("updatedAt":"2024-01-03T03:04:05+00:00")";

TEST(LibraryIndex, WritesEntriesInDeclaredOrder) {
    LibraryIndexFile index;
    EXPECT_EQ(write_library_index(index), R"({"entries":[]})");

    // Mode, step count, tags and times stay at their defaults and must still be written, as
    // "how_to", 0, [] and "".
    VaultGuideSummary untagged;
    untagged.guide_id = "guide-2";
    untagged.title = "t";
    untagged.folder = "一般手順書";
    index.entries = {sample_summary(), untagged};
    EXPECT_EQ(write_library_index(index),
              std::string(R"({"entries":[{)") + kSampleRowMembers +
                  R"(,"searchableText":"secret search text\n"},)"
                  R"({"guideId":"guide-2","title":"t","mode":"how_to","stepCount":0,"folder":"一般手順書",)"
                  R"("tags":[],"createdAt":"","updatedAt":"","searchableText":""}]})");
}

TEST(LibraryIndex, FolderFollowsMode) {
    // Only problem reports have a folder of their own; the other two modes share one.
    EXPECT_EQ(library_folder_for(GuideMode::ProblemReport), "障害報告");
    EXPECT_EQ(library_folder_for(GuideMode::HowTo), "一般手順書");
    EXPECT_EQ(library_folder_for(GuideMode::QaBug), "一般手順書");
}

TEST(GuideList, RowDropsSearchText) {
    const std::string text = write_guide_list({make_guide_list_item(sample_summary())});
    // The row must match the index entry up to "updatedAt" and then end.
    EXPECT_EQ(text, std::string("[{") + kSampleRowMembers + "}]");
    EXPECT_EQ(text.find("searchableText"), std::string::npos);
}

TEST(ListResults, EmptyListsAreTwoCharacters) {
    EXPECT_EQ(write_guide_list({}), "[]");
    EXPECT_EQ(write_handbook_list({}), "[]");
    EXPECT_EQ(write_revision_summary_list({}), "[]");
}

TEST(RevisionList, WritesRows) {
    const std::vector<RevisionSummary> rows = {
        {.revision_id = "rev-2", .saved_at = "2024-05-01T00:00:00+00:00", .step_count = 3},
        {.revision_id = "rev-1", .saved_at = "2024-04-01T00:00:00+00:00", .step_count = 0},
    };
    // Rows keep the order they are given in, here with the newest first.
    EXPECT_EQ(write_revision_summary_list(rows),
              R"([{"revisionId":"rev-2","savedAt":"2024-05-01T00:00:00+00:00","stepCount":3},)"
              R"({"revisionId":"rev-1","savedAt":"2024-04-01T00:00:00+00:00","stepCount":0}])");
}

TEST(Handbook, WritesDocumentAndListRow) {
    HandbookDocument h{
        .handbook_id = "hb-lq2x9k",
        .title = "新しい総合マニュアル",
        .description = "",
        .author = "",
        .brand_color = "#2563EB",
        .guide_ids = {},
        .created_at = "2024-01-02T03:04:05+00:00",
        .updated_at = "2024-01-02T03:04:05+00:00",
    };
    EXPECT_EQ(write_handbook_json(h),
              R"({"handbookId":"hb-lq2x9k","title":"新しい総合マニュアル","description":"","author":"",)"
              R"("brandColor":"#2563EB","guideIds":[],"createdAt":"2024-01-02T03:04:05+00:00",)"
              R"("updatedAt":"2024-01-02T03:04:05+00:00"})");
    // The list row carries the number of guides in place of their ids, and leaves out the
    // description, author, colour and creation time.
    EXPECT_EQ(write_handbook_list({make_handbook_list_item(h)}),
              R"([{"handbookId":"hb-lq2x9k","title":"新しい総合マニュアル","guideCount":0,)"
              R"("updatedAt":"2024-01-02T03:04:05+00:00"}])");

    // The ids are deliberately out of alphabetical order: the written list must keep the order of
    // the handbook.
    h.guide_ids = {"guide-b", "guide-a"};
    EXPECT_NE(write_handbook_json(h).find(R"("guideIds":["guide-b","guide-a"])"), std::string::npos);
    EXPECT_EQ(make_handbook_list_item(h).guide_count, 2u);
}

}  // namespace
}  // namespace zv::model
