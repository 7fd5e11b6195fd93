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

namespace zv::exporter::docx {

// EMU per pixel at 96 pixels to the inch.
inline constexpr double kEmuPerPixel = 9525.0;

// A PNG picture shown inline at a size in EMU.
struct InlinePicture {
    std::vector<std::uint8_t> png;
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

    // The .docx package in memory; the pictures move into it. Fails with the ZIP layer's text.
    Result<std::vector<std::uint8_t>, std::string> build_package() &&;

private:
    std::vector<Paragraph> paragraphs_;
};

}  // namespace zv::exporter::docx
