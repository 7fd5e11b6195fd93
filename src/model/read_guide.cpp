/*
 * Reads a whole guide from JSON text or from a parsed value, both through the GuideDocument field
 * table.
 */
#include "model/read_guide.hpp"

namespace zv::model {

Result<GuideDocument, json::ReadError> read_guide_document(std::string_view text) {
    return json::read_from_text<GuideDocument>(text);
}

Result<GuideDocument, json::ReadError> read_guide_document_from_value(const json::Value& argument) {
    return json::read_from_value<GuideDocument>(argument);
}

}  // namespace zv::model
