#include "model/capture.hpp"

namespace zv::model {

namespace {

struct GeometryMembers {
    json::Writer& w;

    void operator()(const AnnotationGeometry::Rect& r) const { write_rect_members(w, r); }
    void operator()(const AnnotationGeometry::Line& l) const {
        w.key("points");
        w.begin_array();
        for (double p : l.points) w.f64(p);
        w.end_array();
    }
    void operator()(const AnnotationGeometry::Point& p) const { write_point_members(w, p); }
};

}  // namespace

std::string_view to_string(PiiKind kind) { return enum_name(kPiiKindNames, kind); }
std::string_view to_string(FindingStatus status) { return enum_name(kFindingStatusNames, status); }

void write_json(json::Writer& w, PiiKind kind) { w.string(to_string(kind)); }
void write_json(json::Writer& w, FindingStatus status) { w.string(to_string(status)); }

void write_json(json::Writer& w, const CutoutItem& c) {
    w.begin_object();
    w.key("id");
    w.string(c.id);
    w.key("direction");
    w.string(c.direction);
    w.key("start");
    w.f64(c.start);
    w.key("end");
    w.f64(c.end);
    w.key("edgeStyle");
    w.string(c.edge_style);
    w.end_object();
}

void write_json(json::Writer& w, const FrameStyle& f) {
    w.begin_object();
    w.key("preset");
    w.string(f.preset);
    w.end_object();
}

void write_json(json::Writer& w, const AnnotationStyle& s) {
    w.begin_object();
    w.key("color");
    w.optional_string(s.color);
    w.key("strokeWidth");
    w.optional_f64(s.stroke_width);
    w.key("fontSize");
    w.optional_f64(s.font_size);
    w.key("method");
    w.optional_string(s.method);
    w.key("number");
    w.optional_u64(s.number);
    w.end_object();
}

void write_json(json::Writer& w, const AnnotationGeometry& g) {
    w.begin_object();
    w.key("shape");
    w.string(kGeometryShapeNames[g.shape.index()]);
    std::visit(GeometryMembers{w}, g.shape);
    w.end_object();
}

void write_json(json::Writer& w, const AnnotationItem& a) {
    w.begin_object();
    w.key("id");
    w.string(a.id);
    w.key("kind");
    w.string(a.kind);
    w.key("source");
    w.string(a.source);
    w.key("geometry");
    write_json(w, a.geometry);
    w.key("style");
    write_json(w, a.style);
    w.key("text");
    w.optional_string(a.text);
    w.end_object();
}

void write_json(json::Writer& w, const PrivacyFinding& f) {
    w.begin_object();
    w.key("id");
    w.string(f.id);
    w.key("kind");
    write_json(w, f.kind);
    w.key("rect");
    write_json(w, f.rect);
    w.key("status");
    write_json(w, f.status);
    w.key("annotationId");
    w.optional_string(f.annotation_id);
    w.end_object();
}

void write_json(json::Writer& w, const CaptureItem& c) {
    w.begin_object();
    w.key("id");
    w.string(c.id);
    w.key("imageFile");
    w.string(c.image_file);
    w.key("sha256");
    w.string(c.sha256);
    w.key("timing");
    w.string(c.timing);
    w.key("displayId");
    w.string(c.display_id);
    w.key("width");
    w.u64(c.width);
    w.key("height");
    w.u64(c.height);
    w.key("crop");
    write_json(w, c.crop);
    w.key("cutouts");
    write_json(w, c.cutouts);
    w.key("frameStyle");
    write_json(w, c.frame_style);
    w.key("annotations");
    write_json(w, c.annotations);
    w.key("privacyFindings");
    write_json(w, c.privacy_findings);
    w.end_object();
}

CaptureItem clone_capture_item(const CaptureItem& capture) { return capture; }

std::string write_capture_item_result(CaptureItem&& capture) {
    const CaptureItem owned = std::move(capture);
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, owned); });
}

}  // namespace zv::model
