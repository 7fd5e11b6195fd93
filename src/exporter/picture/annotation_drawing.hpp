#pragma once
// Annotations burned into a decoded step picture: the spotlights first, then every other drawn kind
// in list order, each by its own routine.

#include <vector>

#include "exporter/picture/raster.hpp"
#include "model/capture.hpp"

namespace zv::exporter {

// Darkens everything outside each spotlight's rectangle and outlines the rectangle.
void draw_spotlights(RgbaImage& image, const std::vector<model::AnnotationItem>& annotations);

// Boxes, arrows, badges, callouts, ellipses and magnifiers, in list order. Annotations of another
// kind, or whose geometry is not the kind's shape, are left out.
void draw_annotations(RgbaImage& image, const std::vector<model::AnnotationItem>& annotations);

}  // namespace zv::exporter
