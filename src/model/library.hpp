#pragma once
// The library index (one entry per stored guide) and the rows of the guide and revision lists
// that commands return to the front end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/writer.hpp"
#include "model/guide_mode.hpp"

namespace zv::model {

// Library folders a guide is listed under, chosen by its mode.
inline constexpr std::string_view kProblemReportFolder = "障害報告";
inline constexpr std::string_view kGeneralGuideFolder = "一般手順書";

std::string_view library_folder_for(GuideMode mode);

struct VaultGuideSummary {
    std::string guide_id;
    std::string title;
    GuideMode mode = GuideMode::HowTo;
    std::uint64_t step_count = 0;  // top-level steps only
    std::string folder;
    std::vector<std::string> tags;
    std::string created_at;
    std::string updated_at;
    std::string searchable_text;  // stays in the back end: never part of a list row
    bool operator==(const VaultGuideSummary&) const = default;
};

struct LibraryIndexFile {
    std::vector<VaultGuideSummary> entries;
    bool operator==(const LibraryIndexFile&) const = default;
};

// A row of `list_guides` / `search_guides`: the index entry without its search text.
struct GuideListItem {
    std::string guide_id;
    std::string title;
    GuideMode mode = GuideMode::HowTo;
    std::uint64_t step_count = 0;
    std::string folder;
    std::vector<std::string> tags;
    std::string created_at;
    std::string updated_at;
    bool operator==(const GuideListItem&) const = default;
};

struct RevisionSummary {
    std::string revision_id;
    std::string saved_at;  // the archived version's updatedAt
    std::uint64_t step_count = 0;
    bool operator==(const RevisionSummary&) const = default;
};

GuideListItem make_guide_list_item(const VaultGuideSummary& summary);

void write_json(json::Writer& w, const VaultGuideSummary& s);
void write_json(json::Writer& w, const GuideListItem& item);
void write_json(json::Writer& w, const RevisionSummary& r);

// Compact texts: the plaintext of the index file and the results of the list commands.
std::string write_library_index(const LibraryIndexFile& index);
std::string write_guide_list(const std::vector<GuideListItem>& items);
std::string write_revision_summary_list(const std::vector<RevisionSummary>& rows);

}  // namespace zv::model
