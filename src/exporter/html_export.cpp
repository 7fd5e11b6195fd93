/*
 * Writes the guide as one HTML page, with a flowchart put in when the options ask for it. The page
 * is rendered in full first, then changed in memory and written once, so the reported size
 * includes the flowchart.
 */
#include "exporter/html_export.hpp"

#include "exporter/flowchart_svg.hpp"
#include "exporter/html_page.hpp"
#include "exporter/output_files.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {
namespace {

// Must match the page's own markup letter for letter, since insert_flowchart() finds its place by
// this text.
constexpr std::string_view kStepsRoot = "<div class=\"steps-root\">";
// Leaves two elements open: insert_flowchart() closes the h2 after the heading and the div after
// the drawing.
constexpr std::string_view kFlowchartBoxStart =
    "<div class=\"flowchart-box\" style=\"margin:16px 0;padding:14px;background:#fff;border:1px solid "
    "#cbd5e1;border-radius:12px\"><h2>";

// Puts the flowchart box before the first steps root; a page without one gets no box.
void insert_flowchart(std::string& page, const model::GuideDocument& guide) {
    const auto at = page.find(kStepsRoot);
    if (at == std::string::npos) return;
    std::string box(kFlowchartBoxStart);
    box.append(texts::kHtmlFlowchartHeading).append("</h2>").append(render_flowchart_svg(guide).svg).append("</div>");
    page.insert(at, box);
}

}  // namespace

ExportOutcome write_html_export(const ExportJob& job) {
    auto page = render_html_page(job.guide, job.pictures, job.options.include_checkboxes, job.layout,
                                 job.include_timestamps);
    if (model::includes_flowchart(job.options)) insert_flowchart(page, job.guide);
    if (auto written = write_output_file(job.output_path, page); !written) return unexpected(std::move(written).error());
    return model::ExportResult{job.output_path, page.size()};
}

}  // namespace zv::exporter
