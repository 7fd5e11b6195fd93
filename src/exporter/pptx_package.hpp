#pragma once
// A PresentationML package written by hand: a title text and an optional picture per slide, on
// one blank layout under one master and theme. Every XML part is one line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace zv::exporter::pptx {

struct Slide {
    std::string text;  // escaped here; line feeds stay inside the text
    std::optional<std::vector<std::uint8_t>> png;
};

// The characters XML can hold, with "&", "<", ">" and the double quotation mark as entities; the
// apostrophe and line feeds stay as they are.
std::string escape_pptx_text(std::string_view text);

// The .pptx package in memory, its parts in a fixed order; the pictures move into it. Fails with
// the ZIP layer's text.
Result<std::vector<std::uint8_t>, std::string> build_presentation(std::vector<Slide> slides);

}  // namespace zv::exporter::pptx
