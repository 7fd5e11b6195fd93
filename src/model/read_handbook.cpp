/*
 * Reads a HandbookDocument from JSON text or a parsed value, both by the RecordFields table in the
 * header.
 */
#include "model/read_handbook.hpp"

namespace zv::model {

Result<HandbookDocument, json::ReadError> parse_handbook_json(std::string_view text) {
    return json::read_from_text<HandbookDocument>(text);
}

Result<HandbookDocument, json::ReadError> read_handbook_document(const json::Value& argument) {
    return json::read_from_value<HandbookDocument>(argument);
}

}  // namespace zv::model
