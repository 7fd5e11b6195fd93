/*
 * Fills pages from the top down, with a cursor measured from the top edge. Blocks gather in
 * `current` until start_pdf_page moves them to the finished pages; finish_pdf_pages comes last,
 * since the labels need the page total.
 */
#include "exporter/pdf/pdf_layout.hpp"

#include <utility>

namespace zv::exporter {

void start_pdf_page(PdfLayout& layout) {
    layout.pages.push_back(PdfPage{std::exchange(layout.current, {}), {}});
    layout.cursor = kPdfTopMargin;
}

void keep_room_for(PdfLayout& layout, double needed) {
    if (!layout.current.empty() && kPdfLowerLimit - layout.cursor < needed) start_pdf_page(layout);
}

PdfLayoutStep add_pdf_block(PdfLayout& layout, std::span<const std::uint8_t> jpeg, std::uint32_t pixel_width,
                            std::uint32_t pixel_height, double draw_width, double draw_height, double space_after) {
    // Spooled before the layout is touched, so a failure leaves pages and cursor as they were.
    auto spooled = layout.pictures.add(jpeg);
    if (!spooled) return unexpected(std::move(spooled).error());
    if (!layout.current.empty() && draw_height > kPdfLowerLimit - layout.cursor) start_pdf_page(layout);
    // The lower edge is counted from the page's bottom: a block 100 points high at cursor 42 gets
    // 842 - 42 - 100 = 700.
    layout.current.push_back(PdfPlacement{*spooled, draw_width, draw_height, kPdfLeft,
                                          kPdfPageHeight - layout.cursor - draw_height, pixel_width, pixel_height});
    layout.cursor += draw_height + space_after;
    return {};
}

void finish_pdf_pages(PdfLayout& layout) {
    if (!layout.current.empty() || layout.pages.empty()) start_pdf_page(layout);
    const auto count = std::to_string(layout.pages.size());
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        layout.pages[i].page_label = std::to_string(i + 1) + " / " + count;
    }
}

}  // namespace zv::exporter
