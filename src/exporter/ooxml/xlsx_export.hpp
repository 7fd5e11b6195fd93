#pragma once
// A guide as a one-sheet Excel workbook laid out as a step table: the title, the author and date
// line, a header row, then one row per top-level item, with a step's first picture (shrunk to at
// most 420 pixels of width) in the last column.

#include <cstdint>
#include <string>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// Returns the size of the saved file. Only a sheet that cannot be named, a title or author line
// that cannot be written and a workbook that cannot be saved fail the export; any other cell,
// size or picture that the workbook refuses is simply missing.
Result<std::uint64_t, ExportError> export_xlsx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes,
                                               const RenderContext& render);

// The "xlsx" export.
ExportOutcome write_xlsx_export(const ExportJob& job);

}  // namespace zv::exporter
