#pragma once
// Coordinates shared by captures, annotations, capture scopes and command results.

#include "json/writer.hpp"

namespace zv::model {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const Rect&) const = default;
};

void write_json(json::Writer& w, const Point& p);
void write_json(json::Writer& w, const Rect& r);

// The members of a point (x, y) or a rectangle (x, y, w, h) without braces, for any record with
// those fields: the annotation geometries write the same members after their "shape" tag.
template <typename P>
void write_point_members(json::Writer& w, const P& p) {
    w.key("x");
    w.f64(p.x);
    w.key("y");
    w.f64(p.y);
}

template <typename R>
void write_rect_members(json::Writer& w, const R& r) {
    write_point_members(w, r);
    w.key("w");
    w.f64(r.w);
    w.key("h");
    w.f64(r.h);
}

}  // namespace zv::model
