/*
 * Reads the parts of a capture that a plain field table can't describe: line points, two enums
 * written as names, and the geometry whose "shape" tag selects one of three records. Geometry is
 * first split into tag and body, then read_shape reads the body with the field table of the chosen
 * shape.
 */
#include "model/read_capture.hpp"

namespace zv::model {

namespace {

constexpr json::TagFormat kGeometryTag{"shape", "internally tagged enum AnnotationGeometry", kGeometryShapeNames.data(),
                                       kGeometryShapeNames.size(), true};

// The shape is stored only after its whole body was read, so a failure leaves out as it was.
template <typename Shape>
Result<void, json::ReadError> read_shape(json::Subtree body, AnnotationGeometry& out) {
    ZV_READ_TRY_ASSIGN(shape, json::read_from_subtree<Shape>(std::move(body)));
    out.shape = std::move(shape);
    return {};
}

}  // namespace

// Numbers go straight into out, so a failure part way leaves the earlier ones overwritten.
Result<void, json::ReadError> ReadLinePoints::operator()(json::SubtreeIn& in, std::array<double, 4>& out) const {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != json::Kind::Array) return unexpected(in.invalid_type(kExpectLinePoints));
    ZV_READ_TRY(in.begin_array());
    // For [1, 2, 3] the loop finds no element at i = 3 and reports a length of 3.
    for (std::size_t i = 0; i < out.size(); ++i) {
        ZV_READ_TRY_ASSIGN(more, in.next_element());
        if (!more) return unexpected(in.error(json::invalid_length(i, kExpectLinePoints)));
        ZV_READ_TRY(json::read_value(in, out[i]));
    }
    // This extra call must find the end of the array; a fifth element is an error, not ignored.
    ZV_READ_TRY_ASSIGN(more, in.next_element());
    if (more) return unexpected(in.too_long(out.size()));
    return {};
}

Result<void, json::ReadError> read_value(json::SubtreeIn& in, PiiKind& out) {
    // The index is cast directly, so kPiiKindNames must list the names in the order of the enum's
    // values.
    ZV_READ_TRY_ASSIGN(index, json::read_unit_variant(in, kPiiKindNames.data(), kPiiKindNames.size(), true));
    out = static_cast<PiiKind>(index);
    return {};
}

Result<void, json::ReadError> read_value(json::SubtreeIn& in, FindingStatus& out) {
    ZV_READ_TRY_ASSIGN(index,
                       json::read_unit_variant(in, kFindingStatusNames.data(), kFindingStatusNames.size(), true));
    out = static_cast<FindingStatus>(index);
    return {};
}

Result<void, json::ReadError> read_value(json::SubtreeIn& in, AnnotationGeometry& out) {
    ZV_READ_TRY_ASSIGN(content, json::read_tagged_content(in, kGeometryTag));
    // Case numbers are positions in kGeometryShapeNames; both must change together.
    switch (content.variant) {
        case 0: return read_shape<RectShape>(std::move(content.body), out);
        case 1: return read_shape<LineShape>(std::move(content.body), out);
        default: return read_shape<PointShape>(std::move(content.body), out);
    }
}

}  // namespace zv::model
