#pragma once
// A handbook written as one document: an HTML page with a table of contents and one chapter per
// guide, a Markdown outline, or the guides merged into one guide for the DOCX and PDF writers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/export_error.hpp"
#include "exporter/export_formats.hpp"
#include "exporter/privacy_token.hpp"
#include "model/export_options.hpp"
#include "model/guide.hpp"
#include "model/handbook.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// Checks the token against the handbook's id, creates the output's parent folder and writes the
// handbook with its format's handbook writer: "html", "markdown", "docx" or "pdf" (ids are
// case-sensitive). Runs with the default render context: sentences shown, no caption bands.
Result<model::ExportResult, ExportError> export_handbook_document(
    const model::HandbookDocument& handbook, const std::vector<model::GuideDocument>& guides,
    const StoredPictures& pictures, std::string_view format, const std::string& output_path, bool include_checkboxes,
    std::string_view token, const std::optional<PrivacyTokenEntry>& entry, std::int64_t now);

std::string render_handbook_html(const model::HandbookDocument& handbook,
                                 const std::vector<model::GuideDocument>& guides, const StoredPictures& pictures,
                                 bool include_checkboxes, const RenderContext& render);

std::string render_handbook_markdown(const model::HandbookDocument& handbook,
                                     const std::vector<model::GuideDocument>& guides);

// The handbook writers of the format table. The PDF handbook never has check boxes.
ExportOutcome write_html_handbook(const HandbookJob& job);
ExportOutcome write_markdown_handbook(const HandbookJob& job);
ExportOutcome write_docx_handbook(const HandbookJob& job);
ExportOutcome write_pdf_handbook(const HandbookJob& job);

// One Japanese how-to guide: per guide a chapter section followed by copies of its items.
model::GuideDocument merge_handbook_guides(const model::HandbookDocument& handbook,
                                           const std::vector<model::GuideDocument>& guides);

}  // namespace zv::exporter
