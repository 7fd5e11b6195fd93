/*
 * Reads a rectangle argument through the field table of Rect.
 */
#include "model/read_geometry.hpp"

namespace zv::model {

Result<Rect, json::ReadError> read_rect(const json::Value& argument) { return json::read_from_value<Rect>(argument); }

}  // namespace zv::model
