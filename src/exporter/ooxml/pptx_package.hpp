#pragma once
// A PresentationML package written by hand: a title text and an optional picture per slide, on
// one blank layout under one master and theme. Every XML part is one line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter::pptx {

struct Slide {
    std::string text;  // escaped here; line feeds stay inside the text
    std::optional<std::vector<std::uint8_t>> png;
};

// The characters XML can hold, with "&", "<", ">" and the double quotation mark as entities; the
// apostrophe and line feeds stay as they are.
std::string escape_pptx_text(std::string_view text);

// Adds the .pptx package's parts to `zip` in a fixed order: the parts that need only the number of
// slides, then each slide as `next` gives it, in order, so one slide at a time is in memory. Fails
// with the ZIP layer's text.
using NextSlide = std::function<Slide()>;
Result<void, std::string> write_presentation(util::ZipWriter& zip, std::size_t slide_count, const NextSlide& next);

}  // namespace zv::exporter::pptx
