/*
 * Turns a capture and its parts into JSON. Plain records go through json::write_record, enums are
 * written as their names, and a geometry is put together by hand because its keys depend on the
 * shape it holds.
 */
#include "model/capture.hpp"

#include "json/record_writer.hpp"
#include "model/read_capture.hpp"

namespace zv::model {

std::string_view to_string(PiiKind kind) { return enum_name(kPiiKindNames, kind); }
std::string_view to_string(FindingStatus status) { return enum_name(kFindingStatusNames, status); }

void write_json(json::Writer& w, PiiKind kind) { w.string(to_string(kind)); }
void write_json(json::Writer& w, FindingStatus status) { w.string(to_string(status)); }

void write_json(json::Writer& w, const CutoutItem& c) { json::write_record(w, c); }
void write_json(json::Writer& w, const FrameStyle& f) { json::write_record(w, f); }
void write_json(json::Writer& w, const AnnotationStyle& s) { json::write_record(w, s); }

void write_json(json::Writer& w, const AnnotationGeometry& g) {
    w.begin_object();
    w.key("shape");
    // index() is the position of the held alternative, so the name table must keep the variant's
    // order: a LineShape has index 1 and gives "line".
    w.string(kGeometryShapeNames[g.shape.index()]);
    // The object is still open, so the shape's own keys land beside "shape" and not in a nested
    // object.
    std::visit([&](const auto& shape) { json::write_members(w, shape); }, g.shape);
    w.end_object();
}

void write_json(json::Writer& w, const AnnotationItem& a) { json::write_record(w, a); }
void write_json(json::Writer& w, const PrivacyFinding& f) { json::write_record(w, f); }
void write_json(json::Writer& w, const CaptureItem& c) { json::write_record(w, c); }

CaptureItem clone_capture_item(const CaptureItem& capture) { return capture; }

std::string write_capture_item_result(CaptureItem&& capture) {
    // Takes over the contents, so they are released on return and the caller's capture is left
    // moved-from.
    const CaptureItem owned = std::move(capture);
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, owned); });
}

}  // namespace zv::model
