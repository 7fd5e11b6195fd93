#pragma once
// What the DOCX, XLSX and PPTX writers say alike about a guide: its title, step headings, callout
// and branch lines, and how far a step picture is shrunk to fit a page or a cell.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/format_dispatch.hpp"
#include "model/guide.hpp"
#include "model/guide_item.hpp"

namespace zv::exporter {

// The title in the source language, else the map's first entry, else "操作手順書".
std::string_view office_title(const model::GuideDocument& guide);

// The step's sentence in `language`; empty when the export leaves sentences out, or when the step
// has none in that language.
std::string_view office_step_sentence(const model::StepItem& step, std::string_view language,
                                      const RenderContext& render);

// "□ " when check boxes are asked for, then "ステップ n".
std::string office_step_label(bool include_checkboxes, std::uint32_t number);

// "[kind] text" and "条件分岐: title", texts in `language` (empty when missing).
std::string office_callout_line(const model::CalloutItem& callout, std::string_view language);
std::string office_branch_line(const model::BranchItem& branch, std::string_view language);

// The scale that brings a picture `width` pixels wide down to at most `max_width`; never above 1.
double shrink_to_width(std::uint32_t width, double max_width);

// A writer of an office document: guide, stored pictures, output path, the check-box switch and the
// render context in; the size of the written file out.
using OfficeWriter = Result<std::uint64_t, ExportError> (*)(const model::GuideDocument&, const StoredPictures&,
                                                            const std::string&, bool, const RenderContext&);

// Runs `write` for an export and reports the output path with the size.
ExportOutcome run_office_writer(OfficeWriter write, const ExportJob& job);

}  // namespace zv::exporter
