#pragma once
// The bytes of a laid-out PDF: a fixed set of object templates with fixed numbering (catalogue 1,
// page tree 2, Helvetica 3, then per page its page object, its content stream and its pictures),
// a cross-reference table and the trailer. Pictures are JPEG images drawn where the layout placed
// them; the page label is the only real text.

#include <cstdint>
#include <filesystem>
#include <string>

#include "exporter/export_error.hpp"
#include "exporter/pdf/pdf_layout.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// A number as PDF content streams carry it here: fixed-point with exactly two decimals, whatever
// the process locale.
std::string pdf_number(double value);

// Writes the finished pages (see finish_pdf_pages) to `output_path` as an output file (see
// output_files.hpp), taking each picture from the layout's spool. Returns the number of bytes
// written.
Result<std::uint64_t, ExportError> write_pdf_file(const PdfLayout& layout, const std::filesystem::path& output_path);

}  // namespace zv::exporter
