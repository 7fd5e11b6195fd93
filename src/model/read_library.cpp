/*
 * Reads the library index and its entries from JSON text with the generic record reader. The
 * whole-text parser delegates to read_library_index_file, which also serves callers that already
 * hold a reader.
 */
#include "model/read_library.hpp"

namespace zv::model {

Result<LibraryIndexFile, json::ReadError> parse_library_index_json(std::string_view text) {
    return json::read_from_text<LibraryIndexFile>(
        text, [](json::TextIn& in, LibraryIndexFile& out) { return read_library_index_file(in, out); });
}

Result<void, json::ReadError> read_library_index_file(json::TextIn& in, LibraryIndexFile& out) {
    return json::read_value(in, out);
}

Result<void, json::ReadError> read_vault_guide_summary(json::TextIn& in, VaultGuideSummary& out) {
    return json::read_value(in, out);
}

}  // namespace zv::model
