/*
 * Turns index entries into list rows and writes the index and the lists as compact JSON text.
 * Whole containers go to write_compact, while the per-record write_json overloads go through
 * json::write_record.
 */
#include "model/library.hpp"

#include "json/record_writer.hpp"
#include "model/compact_text.hpp"
#include "model/read_library.hpp"

namespace zv::model {

// Any mode other than ProblemReport falls into the general folder.
std::string_view library_folder_for(GuideMode mode) {
    return mode == GuideMode::ProblemReport ? kProblemReportFolder : kGeneralGuideFolder;
}

// A field added to both types must be copied here too; left out, it would silently keep its
// default in the row.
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

void write_json(json::Writer& w, const VaultGuideSummary& s) { json::write_record(w, s); }
void write_json(json::Writer& w, const GuideListItem& item) { json::write_record(w, item); }
void write_json(json::Writer& w, const RevisionSummary& r) { json::write_record(w, r); }

std::string write_library_index(const LibraryIndexFile& index) { return write_compact(index); }

std::string write_guide_list(const std::vector<GuideListItem>& items) { return write_compact(items); }

std::string write_revision_summary_list(const std::vector<RevisionSummary>& rows) { return write_compact(rows); }

}  // namespace zv::model
