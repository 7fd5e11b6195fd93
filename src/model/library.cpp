#include "model/library.hpp"

#include "model/compact_text.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

namespace {

// The eight keys an index entry shares with its list row, in their common order.
template <typename Row>
void write_row_members(json::Writer& w, const Row& r) {
    w.key("guideId");
    w.string(r.guide_id);
    w.key("title");
    w.string(r.title);
    w.key("mode");
    write_json(w, r.mode);
    w.key("stepCount");
    w.u64(r.step_count);
    w.key("folder");
    w.string(r.folder);
    w.key("tags");
    write_json(w, r.tags);
    w.key("createdAt");
    w.string(r.created_at);
    w.key("updatedAt");
    w.string(r.updated_at);
}

}  // namespace

std::string_view library_folder_for(GuideMode mode) {
    return mode == GuideMode::ProblemReport ? kProblemReportFolder : kGeneralGuideFolder;
}

GuideListItem make_guide_list_item(const VaultGuideSummary& s) {
    return GuideListItem{
        .guide_id = s.guide_id,
        .title = s.title,
        .mode = s.mode,
        .step_count = s.step_count,
        .folder = s.folder,
        .tags = s.tags,
        .created_at = s.created_at,
        .updated_at = s.updated_at,
    };
}

void write_json(json::Writer& w, const VaultGuideSummary& s) {
    w.begin_object();
    write_row_members(w, s);
    w.key("searchableText");
    w.string(s.searchable_text);
    w.end_object();
}

void write_json(json::Writer& w, const GuideListItem& item) {
    w.begin_object();
    write_row_members(w, item);
    w.end_object();
}

void write_json(json::Writer& w, const RevisionSummary& r) {
    w.begin_object();
    w.key("revisionId");
    w.string(r.revision_id);
    w.key("savedAt");
    w.string(r.saved_at);
    w.key("stepCount");
    w.u64(r.step_count);
    w.end_object();
}

std::string write_library_index(const LibraryIndexFile& index) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) {
        w.begin_object();
        w.key("entries");
        write_json(w, index.entries);
        w.end_object();
    });
}

std::string write_guide_list(const std::vector<GuideListItem>& items) { return write_compact(items); }

std::string write_revision_summary_list(const std::vector<RevisionSummary>& rows) { return write_compact(rows); }

}  // namespace zv::model
