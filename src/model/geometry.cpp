/*
 * Writes points and rectangles as JSON by handing each one to the record writer.
 */
#include "model/geometry.hpp"

#include "json/record_writer.hpp"
#include "model/read_geometry.hpp"

namespace zv::model {

void write_json(json::Writer& w, const Point& p) { json::write_record(w, p); }
void write_json(json::Writer& w, const Rect& r) { json::write_record(w, r); }

}  // namespace zv::model
