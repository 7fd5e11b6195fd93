/*
 * Writes a plain string as a JSON string value.
 */
#include "model/localized_text.hpp"

namespace zv::model {

void write_json(json::Writer& w, const std::string& text) { w.string(text); }

}  // namespace zv::model
