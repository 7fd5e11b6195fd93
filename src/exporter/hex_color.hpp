#pragma once
// Colours of guides and annotations, written as "#" and six hexadecimal digits.

#include <optional>
#include <string_view>

#include "exporter/picture/raster.hpp"

namespace zv::exporter {

// Leading "#" signs are skipped (any number of them); the rest must be exactly six hexadecimal
// digits, read as red, green and blue. Anything else, or no text, gives "#EF4444". Opaque.
Rgba parse_hex_color(std::optional<std::string_view> text);

}  // namespace zv::exporter
