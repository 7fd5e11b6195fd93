#pragma once
// A guide's flow as one SVG picture: start, one node per top-level item (a branch with its cases
// side by side), end, joined by arrows in one column.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/guide.hpp"

namespace zv::exporter {

struct Flowchart {
    std::string svg;
    std::size_t node_count = 0;  // the top-level items plus start and end
};

Flowchart render_flowchart_svg(const model::GuideDocument& guide);

// `text` cut to at most `limit` characters (Unicode scalar values): a longer text keeps its first
// limit − 1 characters and ends with "…".
std::string truncate_label(std::string_view text, std::size_t limit);

}  // namespace zv::exporter
