#pragma once
// Readers of points and rectangles, from every source.

#include "json/record_reader.hpp"
#include "model/geometry.hpp"

namespace zv::json {

template <>
struct RecordFields<model::Point> {
    static constexpr std::string_view expecting = "struct Point";
    static constexpr auto fields = std::make_tuple(field("x", &model::Point::x), field("y", &model::Point::y));
};

template <>
struct RecordFields<model::Rect> {
    static constexpr std::string_view expecting = "struct Rect";
    static constexpr auto fields = std::make_tuple(field("x", &model::Rect::x), field("y", &model::Rect::y),
                                                   field("w", &model::Rect::w), field("h", &model::Rect::h));
};

}  // namespace zv::json

namespace zv::model {

// The `rect` argument of show_capture_preview_border.
Result<Rect, json::ReadError> read_rect(const json::Value& argument);

}  // namespace zv::model
