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

}  // namespace zv::model
