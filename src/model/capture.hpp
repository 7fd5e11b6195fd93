#pragma once
// Pictures of a step with what is drawn on them or done to them at export time: crop, cut bands,
// frame preset, annotations and the personal-data findings of a privacy scan.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/writer.hpp"
#include "model/enum_names.hpp"
#include "model/geometry.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

// A band removed from the picture in exports: rows for "horizontal", columns for "vertical".
struct CutoutItem {
    std::string id{};
    std::string direction{};  // "horizontal" or "vertical"
    double start = 0;
    double end = 0;
    std::string edge_style = "wave";  // "wave", "jagged", "straight"
    bool operator==(const CutoutItem&) const = default;
};

struct FrameStyle {
    std::string preset = "none";  // "none", "clean_shadow", "brand_card"
    bool operator==(const FrameStyle&) const = default;
};

// Every setting may stay open (none); the renderer then uses its own default.
struct AnnotationStyle {
    std::optional<std::string> color{};
    std::optional<double> stroke_width{};
    std::optional<double> font_size{};
    std::optional<std::string> method{};  // "mosaic" or "solid" for redactions
    std::optional<std::uint32_t> number{};  // shown by a badge
    bool operator==(const AnnotationStyle&) const = default;
};

// The three shapes an annotation may take. x1, y1, x2, y2 of a line: start point, then end point.
struct RectShape {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const RectShape&) const = default;
};
struct LineShape {
    std::array<double, 4> points{};
    bool operator==(const LineShape&) const = default;
};
struct PointShape {
    double x = 0;
    double y = 0;
    bool operator==(const PointShape&) const = default;
};

// Where an annotation is drawn, tagged by "shape".
struct AnnotationGeometry {
    using Rect = RectShape;
    using Line = LineShape;
    using Point = PointShape;

    std::variant<Rect, Line, Point> shape{};
    bool operator==(const AnnotationGeometry&) const = default;
};

// Tag names in the order of AnnotationGeometry::shape's alternatives.
inline constexpr std::array<std::string_view, 3> kGeometryShapeNames = {"rect", "line", "point"};

struct AnnotationItem {
    std::string id{};
    std::string kind{};    // "box", "ellipse", "arrow", "callout", "badge", "spotlight", "magnifier", "redact"
    std::string source{};  // "manual", "auto_uia", "password_field", "pii_ocr"
    AnnotationGeometry geometry{};
    AnnotationStyle style{};
    std::optional<std::string> text{};  // the text of a speech bubble
    bool operator==(const AnnotationItem&) const = default;
};

enum class PiiKind { Email, Phone, CreditCard, IpAddress, MyNumber, Iban };
inline constexpr std::array<std::string_view, 6> kPiiKindNames = {"email",      "phone",     "credit_card",
                                                                  "ip_address", "my_number", "iban"};

enum class FindingStatus { Pending, Masked, Ignored };
inline constexpr std::array<std::string_view, 3> kFindingStatusNames = {"pending", "masked", "ignored"};

struct PrivacyFinding {
    std::string id{};
    PiiKind kind = PiiKind::Email;
    Rect rect{};
    FindingStatus status = FindingStatus::Pending;
    std::optional<std::string> annotation_id{};  // the masking annotation, once masked
    bool operator==(const PrivacyFinding&) const = default;
};

struct CaptureItem {
    std::string id{};
    std::string image_file{};  // "images/<capture id>.png"
    std::string sha256{};      // lower-case hex of the PNG bytes
    std::string timing = "before_action";
    std::string display_id{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<Rect> crop{};
    std::vector<CutoutItem> cutouts{};
    std::optional<FrameStyle> frame_style{};
    std::vector<AnnotationItem> annotations{};
    std::vector<PrivacyFinding> privacy_findings{};
    bool operator==(const CaptureItem&) const = default;
};

std::string_view to_string(PiiKind kind);
std::string_view to_string(FindingStatus status);

void write_json(json::Writer& w, PiiKind kind);
void write_json(json::Writer& w, FindingStatus status);
void write_json(json::Writer& w, const CutoutItem& c);
void write_json(json::Writer& w, const FrameStyle& f);
void write_json(json::Writer& w, const AnnotationStyle& s);
void write_json(json::Writer& w, const AnnotationGeometry& g);
void write_json(json::Writer& w, const AnnotationItem& a);
void write_json(json::Writer& w, const PrivacyFinding& f);
void write_json(json::Writer& w, const CaptureItem& c);

// An independent copy holding equal values in every key.
CaptureItem clone_capture_item(const CaptureItem& capture);

// Compact text of one capture for a command result; the capture is consumed.
std::string write_capture_item_result(CaptureItem&& capture);

}  // namespace zv::model
