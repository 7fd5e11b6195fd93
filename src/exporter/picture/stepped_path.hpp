#pragma once
// Brush stamps along a path given by its steps (a line, a quarter of an ellipse), drawn at the cost
// of the picture's rows and columns, never of the number of steps: a shape a billion times larger
// than its picture costs no more than one that fits.

#include <cstdint>
#include <functional>

#include "exporter/picture/raster.hpp"

namespace zv::exporter {

struct PixelPoint {
    std::int64_t x = 0, y = 0;
};

// Steps first … last of a path, each at the pixel `at(k)`. Along the steps the pixel never moves
// back on either axis.
struct SteppedPath {
    std::function<PixelPoint(double)> at;
    double first = 0, last = 0;
    // The steps are samples of a path with finer steps than a double counts: the path is drawn
    // through them, as its own steps would draw it, and not only at them.
    bool joined = false;
};

// Stamps the square brush of width max(width, 1) at every step of the path, clipped to the picture.
void stamp_path(RgbaImage& image, const SteppedPath& path, std::int32_t width, Rgba color);

}  // namespace zv::exporter
