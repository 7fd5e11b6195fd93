#include "model/geometry.hpp"

namespace zv::model {

void write_json(json::Writer& w, const Point& p) {
    w.begin_object();
    write_point_members(w, p);
    w.end_object();
}

void write_json(json::Writer& w, const Rect& r) {
    w.begin_object();
    write_rect_members(w, r);
    w.end_object();
}

}  // namespace zv::model
