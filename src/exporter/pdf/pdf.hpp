#pragma once
// A guide as a PDF of A4 pages: title, subtitle, meta line and QA block, then every item in
// document order (sections, numbered steps with their badges, expected results, notes, pictures
// and sub-steps, callouts, branches with the items of each case). Text is drawn into pictures
// (see pdf_text.hpp); the file is assembled by hand (see pdf_file.hpp).

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/export_error.hpp"
#include "exporter/format_dispatch.hpp"
#include "exporter/pdf/pdf_layout.hpp"
#include "exporter/picture/raster.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// A step's picture as the document embeds it: JPEG, with its size in pixels.
struct PdfStepPicture {
    std::vector<std::uint8_t> jpeg;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The pictures of the captures in `order`, from their stored pictures in `pictures`, rendered
// ahead on every core; a capture without a stored picture fails with an empty message.
using PdfPictureAhead = StepPictureQueue<PdfStepPicture>;
PdfPictureAhead pdf_pictures_ahead(const StoredPictures& pictures, std::string_view brand_color,
                                   std::vector<const model::CaptureItem*> order, const RenderContext& render);

// What the items of one guide are laid out with.
struct PdfGuideContext {
    const model::GuideDocument& guide;
    PdfPictureAhead& pictures;
    Rgba accent;  // badges and the side bars of sections and sub-steps
    const RenderContext& render;
    bool include_checkboxes = false;
    bool include_timestamps = false;
};

// Writes the guide to `output_path` (created or truncated; its folder must exist). Returns the
// file's size in bytes; fails only when the file cannot be written. Text blocks and pictures that
// cannot be drawn, rendered or encoded are left out.
Result<std::uint64_t, ExportError> export_pdf(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const std::filesystem::path& output_path, bool include_checkboxes,
                                              bool include_timestamps, const RenderContext& render);

// Lays out `items` in order; the items of branch cases are laid out by the same walk, so steps
// inside cases continue the numbering kept in `counter`.
PdfLayoutStep add_pdf_step_block(PdfLayout& layout, const std::vector<model::GuideItem>& items,
                                 const PdfGuideContext& context, std::uint64_t& counter);

// Places the pictures of `captures` that have stored bytes, each scaled to fill a box of 515 × 460
// points. A picture that cannot be rendered or encoded is left out.
PdfLayoutStep add_pdf_step_images(PdfLayout& layout, PdfPictureAhead& pictures,
                                  const std::vector<model::CaptureItem>& captures);

// The "pdf" format of a guide export.
ExportOutcome write_pdf_export(const ExportJob& job);

}  // namespace zv::exporter
