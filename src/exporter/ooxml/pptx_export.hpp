#pragma once
// A guide as a presentation: a title slide with the author and date, then one slide per top-level
// step with its sentence as the title and its first picture filling the box below.

#include <cstdint>
#include <string>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// Returns the size of the written file. A step whose first picture is missing or cannot be
// rendered gets a slide without a picture, without a message.
Result<std::uint64_t, ExportError> export_pptx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes,
                                               const RenderContext& render);

// The "pptx" export.
ExportOutcome write_pptx_export(const ExportJob& job);

}  // namespace zv::exporter
