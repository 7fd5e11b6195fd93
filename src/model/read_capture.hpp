#pragma once
// Readers of a capture and everything on it: cut-outs, frame style, annotations with their
// geometry and style, and privacy findings. These records only ever occur inside a step, which is
// always part of a buffered guide item, so they are read from buffered subtrees only.

#include <array>
#include <string_view>

#include "json/record_reader.hpp"
#include "model/capture.hpp"
#include "model/read_geometry.hpp"

namespace zv::model {

inline constexpr std::string_view kExpectLinePoints = "an array of length 4";

// The four numbers of a line: exactly four, each any JSON number.
struct ReadLinePoints {
    Result<void, json::ReadError> operator()(json::SubtreeIn& in, std::array<double, 4>& out) const;
};

// A string naming the value, or a one-pair object whose key names it and whose value is null or {}.
Result<void, json::ReadError> read_value(json::SubtreeIn& in, PiiKind& out);
Result<void, json::ReadError> read_value(json::SubtreeIn& in, FindingStatus& out);

// Tagged by "shape" (or given as an array whose first element is the shape), the tag also
// accepted as the variant's position.
Result<void, json::ReadError> read_value(json::SubtreeIn& in, AnnotationGeometry& out);

}  // namespace zv::model

namespace zv::json {

template <>
struct RecordFields<model::CutoutItem> {
    using T = model::CutoutItem;
    static constexpr std::string_view expecting = "struct CutoutItem";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("direction", &T::direction), field("start", &T::start),
                        field("end", &T::end), field("edgeStyle", &T::edge_style));
};

template <>
struct RecordFields<model::FrameStyle> {
    static constexpr std::string_view expecting = "struct FrameStyle";
    static constexpr auto fields = std::make_tuple(field("preset", &model::FrameStyle::preset));
};

template <>
struct RecordFields<model::AnnotationStyle> {
    using T = model::AnnotationStyle;
    static constexpr std::string_view expecting = "struct AnnotationStyle";
    static constexpr auto fields =
        std::make_tuple(field("color", &T::color), field("strokeWidth", &T::stroke_width),
                        field("fontSize", &T::font_size), field("method", &T::method), field("number", &T::number));
};

template <>
struct RecordFields<model::RectShape> {
    using T = model::RectShape;
    static constexpr std::string_view expecting = "struct variant AnnotationGeometry::Rect";
    static constexpr auto fields =
        std::make_tuple(field("x", &T::x), field("y", &T::y), field("w", &T::w), field("h", &T::h));
};

template <>
struct RecordFields<model::LineShape> {
    static constexpr std::string_view expecting = "struct variant AnnotationGeometry::Line";
    static constexpr auto fields = std::make_tuple(field("points", &model::LineShape::points, model::ReadLinePoints{}));
};

template <>
struct RecordFields<model::PointShape> {
    using T = model::PointShape;
    static constexpr std::string_view expecting = "struct variant AnnotationGeometry::Point";
    static constexpr auto fields = std::make_tuple(field("x", &T::x), field("y", &T::y));
};

template <>
struct RecordFields<model::AnnotationItem> {
    using T = model::AnnotationItem;
    static constexpr std::string_view expecting = "struct AnnotationItem";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("kind", &T::kind), field("source", &T::source),
                        field("geometry", &T::geometry), field("style", &T::style), field("text", &T::text));
};

template <>
struct RecordFields<model::PrivacyFinding> {
    using T = model::PrivacyFinding;
    static constexpr std::string_view expecting = "struct PrivacyFinding";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("kind", &T::kind), field("rect", &T::rect),
                        field("status", &T::status), field("annotationId", &T::annotation_id));
};

// `cutouts` may be absent, or left off the end of the array form; every other key is required
// or optional.
template <>
struct RecordFields<model::CaptureItem> {
    using T = model::CaptureItem;
    static constexpr std::string_view expecting = "struct CaptureItem";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("imageFile", &T::image_file), field("sha256", &T::sha256),
                        field("timing", &T::timing), field("displayId", &T::display_id), field("width", &T::width),
                        field("height", &T::height), field("crop", &T::crop), defaulted("cutouts", &T::cutouts),
                        field("frameStyle", &T::frame_style), field("annotations", &T::annotations),
                        field("privacyFindings", &T::privacy_findings));
};

}  // namespace zv::json
