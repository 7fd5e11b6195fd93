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

// Mosaics every rectangle (each clipped to the picture) at once. Alone, a rectangle has each 12 x 12
// block, counted from its own top-left corner, replaced by the block's average colour, opaque; the
// last row and column of blocks may be narrower. Where rectangles overlap, a pixel shows the blocks
// of the last rectangle in the list that covers it, as mosaicking them one after the other would,
// and takes the average of the pixels of its block that this rectangle is the last to cover. Costs the rectangles, the pixels they cover and, on each row where one starts or stops, a
// row's width and the rectangles across that row; holds a row and a sum per block drawn.
void mosaic_regions(RgbaImage& image, std::span<const model::Rect> rects);

// Decodes the picture (PNG or JPEG), mosaics the rectangle as mosaic_regions does and returns the
// whole picture as PNG. A rectangle off the picture or without area changes nothing but is still
// re-encoded.
Result<std::vector<std::uint8_t>, std::string> mosaic_image_region(std::span<const std::uint8_t> image_bytes,
                                                                   const model::Rect& rect);

}  // namespace zv::image
