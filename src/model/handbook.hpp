#pragma once
// A handbook: a named, ordered collection of guides with its own cover data, and its list row.

#include <cstdint>
#include <string>
#include <vector>

#include "json/writer.hpp"

namespace zv::model {

struct HandbookDocument {
    std::string handbook_id;
    std::string title;
    std::string description;
    std::string author;
    std::string brand_color;
    std::vector<std::string> guide_ids;  // in presentation order
    std::string created_at;
    std::string updated_at;
    bool operator==(const HandbookDocument&) const = default;
};

// A row of `list_handbooks`.
struct HandbookListItem {
    std::string handbook_id;
    std::string title;
    std::uint64_t guide_count = 0;
    std::string updated_at;
    bool operator==(const HandbookListItem&) const = default;
};

HandbookListItem make_handbook_list_item(const HandbookDocument& handbook);

void write_json(json::Writer& w, const HandbookDocument& h);
void write_json(json::Writer& w, const HandbookListItem& item);

// Compact texts: the plaintext of a handbook file (also the `get_handbook` result) and the
// `list_handbooks` result.
std::string write_handbook_json(const HandbookDocument& handbook);
std::string write_handbook_list(const std::vector<HandbookListItem>& items);

}  // namespace zv::model
