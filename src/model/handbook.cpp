#include "model/handbook.hpp"

#include "model/compact_text.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

HandbookListItem make_handbook_list_item(const HandbookDocument& h) {
    return HandbookListItem{
        .handbook_id = h.handbook_id,
        .title = h.title,
        .guide_count = h.guide_ids.size(),
        .updated_at = h.updated_at,
    };
}

void write_json(json::Writer& w, const HandbookDocument& h) {
    w.begin_object();
    w.key("handbookId");
    w.string(h.handbook_id);
    w.key("title");
    w.string(h.title);
    w.key("description");
    w.string(h.description);
    w.key("author");
    w.string(h.author);
    w.key("brandColor");
    w.string(h.brand_color);
    w.key("guideIds");
    write_json(w, h.guide_ids);
    w.key("createdAt");
    w.string(h.created_at);
    w.key("updatedAt");
    w.string(h.updated_at);
    w.end_object();
}

void write_json(json::Writer& w, const HandbookListItem& item) {
    w.begin_object();
    w.key("handbookId");
    w.string(item.handbook_id);
    w.key("title");
    w.string(item.title);
    w.key("guideCount");
    w.u64(item.guide_count);
    w.key("updatedAt");
    w.string(item.updated_at);
    w.end_object();
}

std::string write_handbook_json(const HandbookDocument& handbook) { return write_compact(handbook); }

std::string write_handbook_list(const std::vector<HandbookListItem>& items) { return write_compact(items); }

}  // namespace zv::model
