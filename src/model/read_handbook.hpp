#pragma once
// Readers of a handbook: a stored handbook file (JSON text) and the `handbook` argument of
// save_handbook (parsed value).

#include <string_view>

#include "json/record_reader.hpp"
#include "model/handbook.hpp"

namespace zv::json {

template <>
struct RecordFields<model::HandbookDocument> {
    using T = model::HandbookDocument;
    static constexpr std::string_view expecting = "struct HandbookDocument";
    static constexpr auto fields = std::make_tuple(
        field("handbookId", &T::handbook_id), field("title", &T::title), field("description", &T::description),
        field("author", &T::author), field("brandColor", &T::brand_color), field("guideIds", &T::guide_ids),
        field("createdAt", &T::created_at), field("updatedAt", &T::updated_at));
};

template <>
struct RecordFields<model::HandbookListItem> {
    using T = model::HandbookListItem;
    static constexpr auto fields =
        std::make_tuple(field("handbookId", &T::handbook_id), field("title", &T::title),
                        field("guideCount", &T::guide_count), field("updatedAt", &T::updated_at));
};

}  // namespace zv::json

namespace zv::model {

// The whole plaintext of a handbook file.
Result<HandbookDocument, json::ReadError> parse_handbook_json(std::string_view text);
Result<HandbookDocument, json::ReadError> read_handbook_document(const json::Value& argument);

}  // namespace zv::model
