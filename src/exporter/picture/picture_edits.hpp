#pragma once
// The edits that change a step picture's size: the crop, the removed cut-out bands and the frame.

#include <cstddef>
#include <optional>
#include <string_view>

#include "exporter/picture/raster.hpp"
#include "model/capture.hpp"

namespace zv::exporter {

// Keeps the region of the crop rectangle (values truncated, kept inside the picture).
void apply_crop(RgbaImage& image, const model::Rect& crop);

// Removes the band of rows (columns for "vertical") from start to end and joins the rest with a
// 14-pixel gap crossed by two edge lines. Left out when at most 20 pixels would remain.
void remove_cutout(RgbaImage& image, const model::CutoutItem& cutout);

// The editor holds one cut band a capture. A stored capture with more draws only the first few: each
// band costs passes over the whole picture, and one narrower than its gap makes the picture larger.
inline constexpr std::size_t kMostDrawnCutouts = 8;

// Puts the picture on a larger background with a shadow and a border ("none": unchanged). The
// "brand_card" background is the brand colour.
void add_frame(RgbaImage& image, std::string_view preset, std::optional<std::string_view> brand_color);

}  // namespace zv::exporter
