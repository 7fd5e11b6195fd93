#pragma once
// Annotations burned into a decoded step picture, each kind by its own routine, each annotation at
// the cost of the part of the picture it covers, and all redactions together at the cost of one.

#include <vector>

#include "exporter/picture/raster.hpp"
#include "model/capture.hpp"

namespace zv::exporter {

// The redactions first, all of them together as one mosaic however many there are, so that nothing
// drawn later (a magnifier, say) shows what they cover; then the spotlights, then boxes, arrows,
// badges, callouts, ellipses and magnifiers, each layer in list order. Annotations of another kind,
// or whose geometry is not the kind's shape, are left out. No redaction is ever left out; of the
// spotlights and the rest no more than a person may draw on a capture are drawn, counted in that
// order: a guide stored before the limit was kept may hold more, and its pictures still take no
// longer to draw.
void draw_annotations(RgbaImage& image, const std::vector<model::AnnotationItem>& annotations);

}  // namespace zv::exporter
