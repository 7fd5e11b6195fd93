/*
 * Writes handbooks and lists of handbook rows as JSON, and derives such a row from a whole
 * handbook.
 */
#include "model/handbook.hpp"

#include "json/record_writer.hpp"
#include "model/compact_text.hpp"
#include "model/read_handbook.hpp"

namespace zv::model {

// The count is taken at this call, so a row must be made again after the guide ids change; three
// ids give 3.
HandbookListItem make_handbook_list_item(const HandbookDocument& h) {
    return HandbookListItem{
        .handbook_id = h.handbook_id,
        .title = h.title,
        .guide_count = h.guide_ids.size(),
        .updated_at = h.updated_at,
    };
}

void write_json(json::Writer& w, const HandbookDocument& h) { json::write_record(w, h); }
void write_json(json::Writer& w, const HandbookListItem& item) { json::write_record(w, item); }

std::string write_handbook_json(const HandbookDocument& handbook) { return write_compact(handbook); }

std::string write_handbook_list(const std::vector<HandbookListItem>& items) { return write_compact(items); }

}  // namespace zv::model
