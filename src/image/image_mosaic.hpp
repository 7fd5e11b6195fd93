#pragma once
// Pixelating a rectangle of a stored picture (password fields, personal data).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/rgba_image.hpp"
#include "model/geometry.hpp"
#include "util/result.hpp"

namespace zv::image {

// Replaces each 12 x 12 block of the rectangle (clipped to the picture), counted from the
// rectangle's own top-left corner, by its average colour, opaque. Costs the rectangle's area.
void mosaic_region(RgbaImage& image, const model::Rect& rect);

// Decodes the picture (PNG or JPEG), mosaics the rectangle as mosaic_region does and returns the
// whole picture as PNG. A rectangle off the picture or without area changes nothing but is still
// re-encoded.
Result<std::vector<std::uint8_t>, std::string> mosaic_image_region(std::span<const std::uint8_t> image_bytes,
                                                                   const model::Rect& rect);

}  // namespace zv::image
