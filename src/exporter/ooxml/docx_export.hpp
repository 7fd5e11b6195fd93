#pragma once
// A guide as a plain Word document: the title, then per top-level item one paragraph (a step's
// bold heading followed by one paragraph per picture, shrunk to at most 540 pixels of width).

#include <cstdint>
#include <string>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// Returns the size of the written file. A picture that is missing or cannot be rendered is left
// out without a message.
Result<std::uint64_t, ExportError> export_docx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes,
                                               const RenderContext& render);

// The "docx" export.
ExportOutcome write_docx_export(const ExportJob& job);

}  // namespace zv::exporter
