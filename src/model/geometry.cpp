#include "model/geometry.hpp"

namespace zv::model {

void write_json(json::Writer& w, const Point& p) {
    w.begin_object();
    w.key("x");
    w.f64(p.x);
    w.key("y");
    w.f64(p.y);
    w.end_object();
}

void write_json(json::Writer& w, const Rect& r) {
    w.begin_object();
    w.key("x");
    w.f64(r.x);
    w.key("y");
    w.f64(r.y);
    w.key("w");
    w.f64(r.w);
    w.key("h");
    w.f64(r.h);
    w.end_object();
}

}  // namespace zv::model
