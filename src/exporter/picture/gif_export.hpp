#pragma once
// The "gif" export: one looping animation that shows the first picture of every top-level step in
// order, each for the same time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/rgba_image.hpp"

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// The delay of every frame in milliseconds: the seconds asked for (1.8 when absent) kept within
// 0.2 … 30 and rounded, halves away from zero; 1800 for a number that is not finite.
std::uint32_t gif_frame_delay_ms(std::optional<double> seconds);

// Hands the frames of the animation to `take` in order as they render, until it returns false: the
// first capture of each top-level step, when its picture is in `pictures` and renders, scaled down
// to 800 pixels wide when wider.
void for_each_gif_frame(const model::GuideDocument& guide, const StoredPictures& pictures, const RenderContext& render,
                        const std::function<bool(image::RgbaImage)>& take);

// All the frames at once.
std::vector<image::RgbaImage> collect_gif_frames(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                 const RenderContext& render);

// Writes the frames, each stretched to the first one's size, with a palette of 256 colours of its
// own. Fails without creating a file when no step gives a frame; returns the file's size.
Result<std::uint64_t, ExportError> export_gif(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const std::string& output_path, std::optional<double> delay_seconds,
                                              const RenderContext& render);

ExportOutcome write_gif_export(const ExportJob& job);

}  // namespace zv::exporter
