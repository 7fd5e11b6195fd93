#pragma once
// Readers of the library index file and its entries (JSON text: the vault's decrypted index).

#include <string_view>
#include <tuple>

#include "json/record_reader.hpp"
#include "model/library.hpp"
#include "model/read_guide_mode.hpp"

namespace zv::json {

// The keys of a library row, shared by the index entry (which adds its search text) and the
// guide list row.
template <typename Row>
constexpr auto library_row_fields() {
    return std::make_tuple(field("guideId", &Row::guide_id), field("title", &Row::title), field("mode", &Row::mode),
                           field("stepCount", &Row::step_count), field("folder", &Row::folder),
                           field("tags", &Row::tags), field("createdAt", &Row::created_at),
                           field("updatedAt", &Row::updated_at));
}

template <>
struct RecordFields<model::VaultGuideSummary> {
    using T = model::VaultGuideSummary;
    static constexpr std::string_view expecting = "struct VaultGuideSummary";
    static constexpr auto fields =
        std::tuple_cat(library_row_fields<T>(), std::make_tuple(field("searchableText", &T::searchable_text)));
};

template <>
struct RecordFields<model::GuideListItem> {
    static constexpr auto fields = library_row_fields<model::GuideListItem>();
};

template <>
struct RecordFields<model::RevisionSummary> {
    using T = model::RevisionSummary;
    static constexpr auto fields = std::make_tuple(field("revisionId", &T::revision_id), field("savedAt", &T::saved_at),
                                                   field("stepCount", &T::step_count));
};

template <>
struct RecordFields<model::LibraryIndexFile> {
    static constexpr std::string_view expecting = "struct LibraryIndexFile";
    static constexpr auto fields = std::make_tuple(field("entries", &model::LibraryIndexFile::entries));
};

}  // namespace zv::json

namespace zv::model {

// The whole plaintext of the index file.
Result<LibraryIndexFile, json::ReadError> parse_library_index_json(std::string_view text);
Result<void, json::ReadError> read_library_index_file(json::TextIn& in, LibraryIndexFile& out);
Result<void, json::ReadError> read_vault_guide_summary(json::TextIn& in, VaultGuideSummary& out);

}  // namespace zv::model
