#pragma once
// Readers of the library index file and its entries (JSON text: the vault's decrypted index).

#include <string_view>

#include "json/record_reader.hpp"
#include "model/library.hpp"
#include "model/read_guide_mode.hpp"

namespace zv::json {

template <>
struct RecordSpec<model::VaultGuideSummary> {
    using T = model::VaultGuideSummary;
    static constexpr std::string_view expecting = "struct VaultGuideSummary";
    static constexpr auto fields = std::make_tuple(
        field("guideId", &T::guide_id), field("title", &T::title), field("mode", &T::mode),
        field("stepCount", &T::step_count), field("folder", &T::folder), field("tags", &T::tags),
        field("createdAt", &T::created_at), field("updatedAt", &T::updated_at),
        field("searchableText", &T::searchable_text));
};

template <>
struct RecordSpec<model::LibraryIndexFile> {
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
