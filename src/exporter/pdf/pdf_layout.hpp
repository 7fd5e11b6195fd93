#pragma once
// The page geometry of an exported PDF: A4 portrait pages filled from the top with pictures 40
// points from the left edge, each block below the previous one, a new page when a block does not
// fit above the lower limit. Positions are in points; PDF measures y from the bottom of the page.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "exporter/export_error.hpp"
#include "exporter/output_spool.hpp"
#include "util/result.hpp"

namespace zv::exporter {

inline constexpr double kPdfPageWidth = 595.0;
inline constexpr double kPdfPageHeight = 842.0;
inline constexpr double kPdfTopMargin = 42.0;   // where every page's first block starts
inline constexpr double kPdfLowerLimit = 800.0;  // from the top edge
inline constexpr double kPdfLeft = 40.0;
inline constexpr double kPdfTextWidth = 515.0;

// One picture on a page.
struct PdfPlacement {
    SpooledBytes jpeg;  // the complete JPEG file, waiting in the layout's spool
    double draw_width = 0;
    double draw_height = 0;
    double left = kPdfLeft;
    double bottom = 0;  // lower edge from the bottom of the page
    std::uint32_t pixel_width = 0;
    std::uint32_t pixel_height = 0;
};

struct PdfPage {
    std::vector<PdfPlacement> placements;
    std::string page_label;  // "i / N", set when the document is finished
};

struct PdfLayout {
    explicit PdfLayout(OutputSpool spool) : pictures(std::move(spool)) {}

    std::vector<PdfPage> pages;           // finished pages
    std::vector<PdfPlacement> current;    // the page being filled
    double cursor = kPdfTopMargin;        // from the top edge, where the next block starts
    OutputSpool pictures;
};

using PdfLayoutStep = Result<void, ExportError>;

// Moves the page being filled to the finished pages and starts a fresh one.
void start_pdf_page(PdfLayout& layout);

// Starts a fresh page when the current one holds something and less than `needed` points are
// left above the lower limit, so that a heading does not end up alone at the foot of a page.
void keep_room_for(PdfLayout& layout, double needed);

// Places one picture below the previous block, on a fresh page when it does not fit on a page
// that already holds something; a block taller than an empty page runs past the lower limit.
// Fails only when the picture cannot be spooled.
PdfLayoutStep add_pdf_block(PdfLayout& layout, std::span<const std::uint8_t> jpeg, std::uint32_t pixel_width,
                            std::uint32_t pixel_height, double draw_width, double draw_height, double space_after);

// Ends the layout: the last page joins the finished ones (a document always has at least one
// page) and every page gets its label "i / N".
void finish_pdf_pages(PdfLayout& layout);

}  // namespace zv::exporter
