#pragma once
// A small WordprocessingML writer: a document of paragraphs made of runs, a run holding texts and
// inline PNG pictures, bold and sized (for complex scripts too). The package it builds holds only
// what these need: content types, relationships, the document part and the pictures.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/result.hpp"
#include "util/zip_spool.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter::docx {

// EMU per pixel at 96 pixels to the inch.
inline constexpr double kEmuPerPixel = 9525.0;

// A PNG picture shown inline at a size in EMU; the pictures' compressed PNGs are kept apart, the
// n-th picture of the document as the n-th entry of the spool the package is written with.
struct InlinePicture {
    std::uint32_t cx = 0;
    std::uint32_t cy = 0;
};

struct Run {
    // Each text becomes one text element with white space kept. Line feeds are left out (the pieces
    // around one join up), and so are the other characters that XML cannot hold.
    std::vector<std::variant<std::string, InlinePicture>> content;
    bool bold = false;
    std::optional<std::uint32_t> size_half_points;  // none: the default size
};

struct Paragraph {
    std::vector<Run> runs;
};

// A paragraph of one run holding `text`.
Paragraph text_paragraph(std::string text, bool bold = false, std::optional<std::uint32_t> size_half_points = {});

class Document {
public:
    void add_paragraph(Paragraph paragraph) { paragraphs_.push_back(std::move(paragraph)); }

    // Adds the .docx package's parts to `zip`, the pictures from `media`. Fails with the ZIP layer's text.
    Result<void, std::string> write_package(util::ZipWriter& zip, const util::ZipSpool& media) const;

private:
    std::vector<Paragraph> paragraphs_;
};

}  // namespace zv::exporter::docx
