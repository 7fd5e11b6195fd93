#pragma once
// Colour quantisation with the NeuQuant self-organising network: a one-dimensional ring of 256
// neurons learns the colours of a sample of the picture's pixels, then every pixel takes the index
// of its nearest neuron. The sampling factor trades quality for speed: 1 learns from every pixel,
// 10 from every tenth (in a prime stride, so the sample covers the whole picture).

#include <array>
#include <cstdint>
#include <vector>

#include "image/rgba_image.hpp"

namespace zv::exporter {

inline constexpr std::size_t kNeuQuantColours = 256;

struct IndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::array<std::array<std::uint8_t, 3>, kNeuQuantColours> palette{};  // R, G, B
    std::vector<std::uint8_t> indices;                                     // one per pixel, rows from the top
};

// The picture's colours (alpha is ignored) reduced to a palette of 256 entries; `sampling_factor`
// from 1 to 30.
IndexedImage quantise_neuquant(const zv::image::RgbaImage& image, int sampling_factor);

}  // namespace zv::exporter
